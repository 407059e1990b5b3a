#include "cli/CommandLineOptions.h"

#include "common/Product.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace tessaloop {

namespace {

const QString commandName = QStringLiteral("tessaloop");
const QString sameAsFirstFile = QStringLiteral("same");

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

QString offeredKbpsText()
{
    QStringList numbers;
    for (const int kbps : offeredKbps())
        numbers.append(QString::number(kbps));
    return numbers.join(QLatin1Char(' '));
}

// The kbps value that text writes plainly ("128", not "0128" or "128k").
std::optional<int> offeredKbpsWrittenAs(const QString& text)
{
    for (const int kbps : offeredKbps()) {
        if (text == QString::number(kbps))
            return kbps;
    }
    return std::nullopt;
}

// Qt's parser error ("Unknown option 'bogus'.", "Missing value after
// '--output'.") as the tail of a one-line message.
QString asMessageTail(const QString& errorText)
{
    QString tail = errorText.section(QLatin1Char('\n'), 0, 0);
    if (tail.endsWith(QLatin1Char('.')))
        tail.chop(1);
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

    QCommandLineParser m_parser;
    const QCommandLineOption m_help;
    const QCommandLineOption m_version;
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
    const QCommandLineOption m_bitrate{QStringLiteral("bitrate"),
        QStringLiteral("With --join: the bitrate of Joined.mp3 in kbps, one of ") + offeredKbpsText()
            + QStringLiteral(" (default %1), or \"same\" for the bitrate of the first file.")
                  .arg(CommandLineOptions::defaultKbps),
        QStringLiteral("KBPS|same")};
    const QCommandLineOption m_output{QStringLiteral("output"),
        QStringLiteral("With --join: the folder to save Joined.mp3 in (default: the current folder)."),
        QStringLiteral("FOLDER")};
    const QCommandLineOption m_besideFirst{QStringLiteral("beside-first"),
        QStringLiteral("With --join: saves Joined.mp3 in the folder of the first file.")};
    const QCommandLineOption m_noChapters{QStringLiteral("no-chapters"),
        QStringLiteral("With --join: no chapter per file in Joined.mp3 (some music players list "
                       "chapters as tracks of their own).")};
    const QCommandLineOption m_level{QStringLiteral("level"),
        QStringLiteral("With --join, as --level or --level=LUFS: brings every file to one loudness, "
                       "%1 LUFS unless told (%2 to %3), its peaks kept at or below -1 dBTP; each file "
                       "is then decoded twice.")
            .arg(CommandLineOptions::defaultLevel)
            .arg(CommandLineOptions::quietestLevel)
            .arg(CommandLineOptions::loudestLevel),
        QStringLiteral("LUFS")};
    const QCommandLineOption m_jobs{QStringLiteral("jobs"),
        QStringLiteral("With --join: how many encoders run at once, 1 to %1 (default: one per core). "
                       "With more than one, the audio is encoded in pieces of a minute that are "
                       "spliced into one stream, and the audio waiting for them takes up to 23 MB per encoder "
                       "and 23 MB more in memory. --jobs 1 encodes it whole with one encoder.")
            .arg(CommandLineOptions::mostJobs),
        QStringLiteral("N")};
};

// "--level" alone asks for the default level; Qt's parser wants a value
// for an option that can take one, so it is given here. After "--" every
// argument is an entry.
QStringList withLevelValue(const QStringList& arguments)
{
    QStringList given = arguments;
    for (QString& argument : given) {
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--level"))
            argument += QStringLiteral("=%1").arg(CommandLineOptions::defaultLevel);
    }
    return given;
}

// A loudness written plainly ("-20", "-16.5") within what --level takes.
std::optional<double> levelWrittenAs(const QString& text)
{
    bool isNumber = false;
    const double level = text.toDouble(&isNumber);
    // Written so that "nan" is outside too.
    if (!isNumber || !(level >= CommandLineOptions::quietestLevel && level <= CommandLineOptions::loudestLevel))
        return std::nullopt;
    return level;
}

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
    m_parser.addOptions({m_join, m_list, m_null, m_quiet, m_bitrate, m_output, m_besideFirst, m_noChapters, m_level,
                         m_jobs});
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
    if (!m_parser.parse(withLevelValue(arguments)))
        return usageError(asMessageTail(m_parser.errorText()));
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
        options.entries.append(QFileInfo(currentFolder, entry).absoluteFilePath());
    }
    if (m_parser.isSet(m_list)) {
        options.nullTerminated = m_parser.isSet(m_null);
        return readJoin(options, CommandLineMode::List, currentFolder);
    }
    if (m_parser.isSet(m_null))
        return usageError(QStringLiteral("--null needs --list"));
    if (m_parser.isSet(m_join))
        return readJoin(options, CommandLineMode::Join, currentFolder);
    if (const QString joinOnly = firstJoinOnlyOptionSet(); !joinOnly.isEmpty())
        return usageError(QStringLiteral("--%1 needs --join").arg(joinOnly));
    return options;
}

// --list reads what --join reads, so that it lists what that join would do.
CommandLineOptions ArgumentReader::readJoin(CommandLineOptions options, CommandLineMode mode,
                                            const QString& currentFolder) const
{
    options.mode = mode;
    if (options.entries.isEmpty())
        return usageError(QStringLiteral("--%1 needs at least one FILE or FOLDER")
                              .arg(mode == CommandLineMode::List ? QStringLiteral("list") : QStringLiteral("join")));
    options.chapters = !m_parser.isSet(m_noChapters);
    options.quiet = m_parser.isSet(m_quiet);
    if (m_parser.isSet(m_level)) {
        const QString level = m_parser.value(m_level);
        options.level = levelWrittenAs(level);
        if (!options.level)
            return usageError(QStringLiteral("level '%1' is no loudness from %2 to %3 LUFS")
                                  .arg(level)
                                  .arg(CommandLineOptions::quietestLevel)
                                  .arg(CommandLineOptions::loudestLevel));
    }
    if (m_parser.isSet(m_jobs)) {
        const QString jobs = m_parser.value(m_jobs);
        bool isNumber = false;
        options.jobs = jobs.toInt(&isNumber);
        if (!isNumber || options.jobs < 1 || options.jobs > CommandLineOptions::mostJobs)
            return usageError(QStringLiteral("jobs '%1' is no number from 1 to %2")
                                  .arg(jobs)
                                  .arg(CommandLineOptions::mostJobs));
    }

    if (m_parser.isSet(m_bitrate)) {
        const QString bitrate = m_parser.value(m_bitrate);
        if (bitrate == sameAsFirstFile)
            options.kbps.reset();
        else if (const std::optional<int> kbps = offeredKbpsWrittenAs(bitrate))
            options.kbps = kbps;
        else
            return usageError(QStringLiteral("bitrate '%1' is none of %2 or same")
                                  .arg(bitrate, offeredKbpsText()));
    }

    if (m_parser.isSet(m_besideFirst)) {
        if (m_parser.isSet(m_output))
            return usageError(QStringLiteral("--beside-first and --output exclude each other"));
        options.besideFirst = true;
        return options;
    }
    const QString output =
        m_parser.isSet(m_output) ? m_parser.value(m_output) : QStringLiteral(".");
    if (output.isEmpty())
        return usageError(QStringLiteral("an empty --output FOLDER name"));
    options.outputFolder = QFileInfo(currentFolder, output).absoluteFilePath();
    return options;
}

QString ArgumentReader::firstJoinOnlyOptionSet() const
{
    for (const QCommandLineOption* option :
         {&m_quiet, &m_bitrate, &m_output, &m_besideFirst, &m_noChapters, &m_level, &m_jobs}) {
        if (m_parser.isSet(*option))
            return option->names().constFirst();
    }
    return {};
}

CommandLineOptions ArgumentReader::usageError(const QString& fault) const
{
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
    return usage + qtHelp.mid(qtHelp.indexOf(QLatin1Char('\n')));
}

} // namespace

const QList<int>& offeredKbps()
{
    static const QList<int> kbps{8, 16, 24, 32, 40, 48, 56, 64, 80,
                                 96, 112, 128, 144, 160, 192, 224, 256, 320};
    return kbps;
}

CommandLineOptions parseCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    // Qt's parser wants the program's own name first, even when none came.
    const QStringList withProgram = arguments.isEmpty() ? QStringList{commandName} : arguments;
    return ArgumentReader().read(withProgram, currentFolder);
}

} // namespace tessaloop
