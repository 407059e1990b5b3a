/*
 * Reads the program's arguments into CommandLineOptions with a QCommandLineParser that
 * ArgumentReader sets up. The parser knows the help and version options, the join and list flags,
 * one option for each flagged row of the join option table, the positional entries, and Qt's own
 * options kept out of the help. read first gives bare flags their bare values, then answers help,
 * help-all and version before any entry is looked at. Otherwise the entries are made absolute, and
 * the flags given decide the mode and whether the join's options are read. Each fault becomes a
 * UsageError that names it and repeats the help.
 */
#include "cli/CommandLineOptions.h"

#include "common/Product.h"
#include "join/JoinOptionTable.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace tessaloop {

namespace {

// Serves as the name in the usage lines, as the prefix of error messages, and as argv[0] when none
// came.
const QString commandName = QStringLiteral("tessaloop");

// An option that QGuiApplication or QApplication reads from argv itself.
struct QtOwnOption {
    const char* name;
    bool takesValue;
};

constexpr QtOwnOption qtOwnOptions[] = {
    {"style", true},          {"stylesheet", true},    {"reverse", false},
    {"platform", true},       {"platformtheme", true}, {"platformpluginpath", true},
    {"plugin", true},         {"display", true},       {"geometry", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true}, {"qwindowicon", true},
    {"widgetcount", false},   {"session", true},       {"name", true},
    {"title", true},          {"visual", true},        {"ncols", true},
    {"cmap", false},          {"nograb", false},       {"dograb", false},
    {"sync", false},          {"fontengine", true},    {"graphicssystem", true},
};

// Qt's own options are known to the parser, so they are no unknown options
// and their values are no entries, yet they stay out of the help.
void addQtOwnOptions(QCommandLineParser& parser)
{
    for (const QtOwnOption& qtOption : qtOwnOptions) {
        QCommandLineOption option(QString::fromLatin1(qtOption.name));
        // A value name makes the parser take the next argument as this option's value, so "-style
        // fusion" adds no entry "fusion".
        if (qtOption.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// --help-all promises Qt's options too.
QString qtOwnOptionsHelp()
{
    QString text = QStringLiteral("\nQt's own options, read by the window:\n");
    for (const QtOwnOption& qtOption : qtOwnOptions) {
        text += QStringLiteral("  -") + QLatin1String(qtOption.name)
              + (qtOption.takesValue ? QStringLiteral(" <value>\n") : QStringLiteral("\n"));
    }
    return text;
}

// Qt's parser error ("Unknown option 'bogus'.", "Missing value after
// '--output'.") as the tail of a one-line message.
QString asMessageTail(const QString& errorText)
{
    // Only the first line is kept, without its closing full stop and with a lower-case first
    // letter: "Unknown option 'bogus'." becomes "unknown option 'bogus'" after "tessaloop: ".
    QString tail = errorText.section(QLatin1Char('\n'), 0, 0);
    if (tail.endsWith(QLatin1Char('.')))
        tail.chop(1);
    // An empty error text has no first character to lower.
    if (!tail.isEmpty())
        tail[0] = tail[0].toLower();
    return tail;
}

CommandLineOptions answer(CommandLineMode mode, const QString& message)
{
    CommandLineOptions options;
    options.mode = mode;
    options.message = message;
    return options;
}

class ArgumentReader {
public:
    ArgumentReader();
    CommandLineOptions read(const QStringList& arguments, const QString& currentFolder);

private:
    CommandLineOptions readEntriesAndJoin(const QString& currentFolder) const;
    CommandLineOptions readJoin(CommandLineOptions options, CommandLineMode mode,
                                const QString& currentFolder) const;
    QString firstJoinOnlyOptionSet() const;
    CommandLineOptions usageError(const QString& fault) const;
    QString helpText() const;
    const QCommandLineOption& flagOf(JoinOptionKey key) const;

    QCommandLineParser m_parser;
    const QCommandLineOption m_help;
    const QCommandLineOption m_version;
    // The flags that pick a mode or shape the output, added to the parser in the constructor
    // beside the table's options.
    const QCommandLineOption m_join{QStringLiteral("join"),
        QStringLiteral("Joins the FILEs and FOLDERs into Joined.mp3 without opening the window.")};
    const QCommandLineOption m_list{QStringLiteral("list"),
        QStringLiteral("Prints the files that --join would join, one a line in join order, and what it "
                       "would refuse and why, without joining; exits 1 when the join would be refused.")};
    const QCommandLineOption m_null{QStringLiteral("null"),
        QStringLiteral("With --list: ends each path with a NUL byte instead of a line break, so that "
                       "a name holding a line break still reads as one name. A script reads it with "
                       "\"xargs -0\" or, in bash, with \"while IFS= read -r -d '' file; do ...; done "
                       "< <(tessaloop --list --null ...)\".")};
    const QCommandLineOption m_quiet{QStringLiteral("quiet"),
        QStringLiteral("With --join: prints only failures and the path of Joined.mp3, no progress.")};
    // The join's options, a row of the table each, in its order.
    std::vector<std::pair<const JoinOptionRow*, QCommandLineOption>> m_joinOptions;
};

// A flag whose value may be left out ("--level" alone) gets its bare value:
// Qt's parser wants a value for an option that can take one. After "--"
// every argument is an entry.
QStringList withBareValues(const QStringList& arguments)
{
    QStringList given = arguments;
    for (QString& argument : given) {
        // Stops at the first "--", so an entry named like a flag after it is left unchanged.
        if (argument == QLatin1String("--"))
            break;
        for (const JoinOptionRow& row : joinOptionTable()) {
            // Only an argument equal to "--" plus the flag gains "=" and the row's bare value; a
            // flag that already has a value, as in "--flag=x", is left alone.
            if (!row.bareValue.isEmpty() && argument == QLatin1String("--") + row.flag)
                argument += QLatin1Char('=') + row.bareValue;
        }
    }
    return given;
}

// m_help and m_version come from calls on m_parser, which works only because m_parser is declared
// before them and members are built in declaration order.
ArgumentReader::ArgumentReader()
    : m_help(m_parser.addHelpOption()), m_version(m_parser.addVersionOption())
{
    // Qt's own single-dash options ("-reverse", "-platform") stay whole words.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.setApplicationDescription(
        productName()
        + QStringLiteral(" joins an ordered list of MP3 files into one MP3 file, Joined.mp3\n"
                         "(2 channels, 48000 Hz), with no gap at the joints. Without --join it\n"
                         "opens its window with the FILEs and FOLDERs given in its list; if it\n"
                         "is already open, they go to that window."));
    m_parser.addOptions({m_join, m_list, m_null, m_quiet});
    for (const JoinOptionRow& row : joinOptionTable()) {
        // A row without a flag has no command-line option and no place in m_joinOptions.
        if (row.flag.isEmpty())
            continue;
        // The row's address is kept so that flagOf can find an option by comparing it with
        // joinOption(key).
        m_joinOptions.emplace_back(&row, QCommandLineOption(row.flag, row.help, row.valueName));
        m_parser.addOption(m_joinOptions.back().second);
    }
    m_parser.addPositionalArgument(
        QStringLiteral("FILE|FOLDER"),
        QStringLiteral("MP3 files and folders in join order; a FOLDER adds the MP3 files in it "
                       "and in its sub-folders. After \"--\" every argument is a FILE or FOLDER, "
                       "even one that starts with \"-\"."),
        QStringLiteral("[FILE|FOLDER]..."));
    addQtOwnOptions(m_parser);
}

CommandLineOptions ArgumentReader::read(const QStringList& arguments, const QString& currentFolder)
{
    // parse, not process, so a fault comes back as errorText instead of ending the program, and no
    // QCoreApplication is needed.
    if (!m_parser.parse(withBareValues(arguments)))
        return usageError(asMessageTail(m_parser.errorText()));
    // Help, help-all and version are answered before the entries are read, so they win even over
    // an empty entry or a misplaced flag.
    if (m_parser.isSet(QStringLiteral("help-all")))
        return answer(CommandLineMode::Help, helpText() + qtOwnOptionsHelp());
    if (m_parser.isSet(m_help))
        return answer(CommandLineMode::Help, helpText());
    if (m_parser.isSet(m_version))
        return answer(CommandLineMode::Version,
                      productName() + QStringLiteral(" " TESSALOOP_VERSION "\n"));
    return readEntriesAndJoin(currentFolder);
}

CommandLineOptions ArgumentReader::readEntriesAndJoin(const QString& currentFolder) const
{
    CommandLineOptions options;
    for (const QString& entry : m_parser.positionalArguments()) {
        // An empty name would become the current folder itself.
        if (entry.isEmpty())
            return usageError(QStringLiteral("an empty FILE|FOLDER name"));
        // A relative entry is placed under currentFolder and an absolute one kept;
        // absoluteFilePath does not resolve links.
        options.entries.append(QFileInfo(currentFolder, entry).absoluteFilePath());
    }
    // --list is checked before --join, so with both given the mode is List.
    if (m_parser.isSet(m_list)) {
        options.nullTerminated = m_parser.isSet(m_null);
        return readJoin(options, CommandLineMode::List, currentFolder);
    }
    // --null without --list is a fault even alongside --join.
    if (m_parser.isSet(m_null))
        return usageError(QStringLiteral("--null needs --list"));
    if (m_parser.isSet(m_join))
        return readJoin(options, CommandLineMode::Join, currentFolder);
    // Without --join or --list, a join option given is a fault that names its flag; with none, the
    // options stay in Window mode.
    if (const QString joinOnly = firstJoinOnlyOptionSet(); !joinOnly.isEmpty())
        return usageError(QStringLiteral("--%1 needs --join").arg(joinOnly));
    return options;
}

// --list reads what --join reads, so that it lists what that join would do.
CommandLineOptions ArgumentReader::readJoin(CommandLineOptions options, CommandLineMode mode,
                                            const QString& currentFolder) const
{
    options.mode = mode;
    // The message names the mode asked for, as in "--list needs at least one FILE or FOLDER".
    if (options.entries.isEmpty())
        return usageError(QStringLiteral("--%1 needs at least one FILE or FOLDER")
                              .arg(mode == CommandLineMode::List ? QStringLiteral("list") : QStringLiteral("join")));
    options.quiet = m_parser.isSet(m_quiet);
    // From the last row up: of two faults, the later option's is told.
    for (auto option = m_joinOptions.crbegin(); option != m_joinOptions.crend(); ++option) {
        const auto& [row, flag] = *option;
        // Only rows that have a read function and whose flag was given are read; a non-empty
        // return is the fault text.
        if (row->read && m_parser.isSet(flag)) {
            if (const QString fault = row->read(m_parser.value(flag), options); !fault.isEmpty())
                return usageError(fault);
        }
    }

    const QCommandLineOption& output = flagOf(JoinOptionKey::OutputFolder);
    const QCommandLineOption& besideFirst = flagOf(JoinOptionKey::BesideFirst);
    // --beside-first leaves outputFolder unset, since the folder comes from the first input later.
    if (m_parser.isSet(besideFirst)) {
        if (m_parser.isSet(output))
            return usageError(QStringLiteral("--beside-first and --output exclude each other"));
        options.besideFirst = true;
        return options;
    }
    // Without --output the folder is ".", the current folder: with currentFolder "/home/u",
    // "--output out" gives "/home/u/out".
    const QString folder = m_parser.isSet(output) ? m_parser.value(output) : QStringLiteral(".");
    // "--output=" gives an empty value, refused like an empty entry, since it would quietly become
    // currentFolder.
    if (folder.isEmpty())
        return usageError(QStringLiteral("an empty --output FOLDER name"));
    options.outputFolder = QFileInfo(currentFolder, folder).absoluteFilePath();
    return options;
}

QString ArgumentReader::firstJoinOnlyOptionSet() const
{
    // --quiet is checked first, so with --quiet and another join option the message names
    // "--quiet".
    if (m_parser.isSet(m_quiet))
        return m_quiet.names().constFirst();
    // Otherwise the first row in table order whose flag was given is named.
    for (const auto& [row, flag] : m_joinOptions) {
        if (m_parser.isSet(flag))
            return row->flag;
    }
    return {};
}

const QCommandLineOption& ArgumentReader::flagOf(JoinOptionKey key) const
{
    for (const auto& [row, flag] : m_joinOptions) {
        // Rows are compared by address, so key must name a row that has a flag; any other key
        // reaches Q_UNREACHABLE.
        if (row == &joinOption(key))
            return flag;
    }
    Q_UNREACHABLE();
}

CommandLineOptions ArgumentReader::usageError(const QString& fault) const
{
    // For example, "tessaloop: --null needs --list", a line break, then the help text.
    return answer(CommandLineMode::UsageError,
                  commandName + QStringLiteral(": ") + fault + QLatin1Char('\n') + helpText());
}

// Qt's help text with its first line, "Usage: <program> [options] ...",
// replaced by the two ways to call the program.
QString ArgumentReader::helpText() const
{
    const QString qtHelp = m_parser.helpText();
    const QString usage =
        QStringLiteral("Usage: %1 [options] [FILE|FOLDER]...\n"
                       "       %1 --join [--quiet] [--bitrate KBPS|same] [--output FOLDER | --beside-first] "
                       "[--no-chapters] [--level[=LUFS]] [--jobs N] FILE|FOLDER...\n"
                       "       %1 --list [--null] [--output FOLDER | --beside-first] FILE|FOLDER...")
            .arg(commandName);
    // mid from the first newline keeps that newline, so Qt's text follows the usage lines on a new
    // line.
    return usage + qtHelp.mid(qtHelp.indexOf(QLatin1Char('\n')));
}

} // namespace

CommandLineOptions parseCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    // Qt's parser wants the program's own name first, even when none came.
    const QStringList withProgram = arguments.isEmpty() ? QStringList{commandName} : arguments;
    // A new reader for each call, so nothing set by an earlier parse carries over.
    return ArgumentReader().read(withProgram, currentFolder);
}

} // namespace tessaloop
