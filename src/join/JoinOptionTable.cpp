/*
 * Holds one row per join option, in the order of JoinOptionKey, giving each its command-line flag,
 * help text, the window's settings key and stored default. Some rows also have a reader. A reader
 * takes the text given for a flag, sets the matching field of JoinOptions, and returns an empty
 * string on success or the usage fault otherwise. The table is built once and shared, and
 * joinOption finds a row by the key's position in the enum, so the rows must keep the enum's
 * order.
 */
#include "join/JoinOptionTable.h"

#include "join/BitrateChoices.h"

namespace tessaloop {

namespace {

// Compared exactly, so "Same" or " same" fall through to the kbps check and are refused.
const QString sameAsFirstFile = QStringLiteral("same");

QString offeredKbpsText()
{
    QStringList numbers;
    // The offered rates are joined with spaces, in the order offeredKbps gives them, for the help
    // line and the bitrate fault.
    for (const int kbps : offeredKbps())
        numbers.append(QString::number(kbps));
    return numbers.join(QLatin1Char(' '));
}

// The kbps value that text writes plainly ("128", not "0128" or "128k").
std::optional<int> offeredKbpsWrittenAs(const QString& text)
{
    for (const int kbps : offeredKbps()) {
        // Matching the number's own text means a leading zero, a plus sign, spaces or a unit
        // suffix never match, even where toInt would read the number.
        if (text == QString::number(kbps))
            return kbps;
    }
    return std::nullopt;
}

QString readBitrate(const QString& value, JoinOptions& options)
{
    if (value == sameAsFirstFile) {
        // An empty kbps stands for the first file's bitrate.
        options.kbps.reset();
        return {};
    }
    // A value that is no offered rate also clears kbps here, before the fault is returned.
    options.kbps = offeredKbpsWrittenAs(value);
    if (options.kbps)
        return {};
    return QStringLiteral("bitrate '%1' is none of %2 or same").arg(value, offeredKbpsText());
}

// A switch: the value it is given is not looked at.
QString readNoChapters(const QString&, JoinOptions& options)
{
    options.chapters = false;
    return {};
}

// A loudness written plainly ("-20", "-16.5") within what --level takes;
// written so that "nan" is outside too.
QString readLevel(const QString& value, JoinOptions& options)
{
    bool isNumber = false;
    const double level = value.toDouble(&isNumber);
    if (isNumber && level >= JoinOptions::quietestLevel && level <= JoinOptions::loudestLevel) {
        options.level = level;
        return {};
    }
    return QStringLiteral("level '%1' is no loudness from %2 to %3 LUFS")
        .arg(value)
        .arg(JoinOptions::quietestLevel)
        .arg(JoinOptions::loudestLevel);
}

QString readJobs(const QString& value, JoinOptions& options)
{
    bool isNumber = false;
    const int jobs = value.toInt(&isNumber);
    // toInt refuses text that is no whole number, such as "2.5" or "4x", so isNumber stays false.
    // "0" fails the lower bound, and both cases return the fault naming the range.
    if (isNumber && jobs >= 1 && jobs <= JoinOptions::mostJobs) {
        options.jobs = jobs;
        return {};
    }
    return QStringLiteral("jobs '%1' is no number from 1 to %2").arg(value).arg(JoinOptions::mostJobs);
}

} // namespace

const std::vector<JoinOptionRow>& joinOptionTable()
{
    // Built on the first call under the language's rule for local statics. The returned reference
    // lives as long as the program. Rows with no read function are read by the command line
    // itself, and the last row has no flag and serves only the window's setting.
    static const std::vector<JoinOptionRow> rows{
        // JoinOptionKey::Bitrate
        {.flag = QStringLiteral("bitrate"),
         .valueName = QStringLiteral("KBPS|same"),
         .help = QStringLiteral("With --join: the bitrate of Joined.mp3 in kbps, one of ") + offeredKbpsText()
                 + QStringLiteral(" (default %1), or \"same\" for the bitrate of the first file.")
                       .arg(JoinOptions::defaultKbps),
         .settingsKey = QStringLiteral("kbps"),
         .storedDefault = QStringLiteral("%1 kbps").arg(JoinOptions::defaultKbps),
         .read = readBitrate},
        // JoinOptionKey::OutputFolder: the window's default is the desktop.
        {.flag = QStringLiteral("output"),
         .valueName = QStringLiteral("FOLDER"),
         .help = QStringLiteral("With --join: the folder to save Joined.mp3 in (default: the current folder)."),
         .settingsKey = QStringLiteral("Text1")},
        // JoinOptionKey::BesideFirst
        {.flag = QStringLiteral("beside-first"),
         .help = QStringLiteral("With --join: saves Joined.mp3 in the folder of the first file."),
         .settingsKey = QStringLiteral("Option2"),
         .storedDefault = QStringLiteral("0")},
        // JoinOptionKey::Chapters
        {.flag = QStringLiteral("no-chapters"),
         .help = QStringLiteral("With --join: no chapter per file in Joined.mp3 (some music players list "
                                "chapters as tracks of their own)."),
         .read = readNoChapters},
        // JoinOptionKey::Level
        {.flag = QStringLiteral("level"),
         .valueName = QStringLiteral("LUFS"),
         .bareValue = QString::number(JoinOptions::defaultLevel),
         .help = QStringLiteral("With --join, as --level or --level=LUFS: brings every file to one loudness, "
                                "%1 LUFS unless told (%2 to %3), its peaks kept at or below -1 dBTP; each file "
                                "is then decoded twice.")
                     .arg(JoinOptions::defaultLevel)
                     .arg(JoinOptions::quietestLevel)
                     .arg(JoinOptions::loudestLevel),
         .read = readLevel},
        // JoinOptionKey::Jobs: the window always uses one encoder per core.
        {.flag = QStringLiteral("jobs"),
         .valueName = QStringLiteral("N"),
         .help = QStringLiteral("With --join: how many encoders run at once, 1 to %1 (default: one per core). "
                                "With more than one, the audio is encoded in pieces of a minute that are "
                                "spliced into one stream, and the audio waiting for them takes up to 23 MB per "
                                "encoder and 23 MB more in memory. --jobs 1 encodes it whole with one encoder.")
                     .arg(JoinOptions::mostJobs),
         .read = readJobs},
        // JoinOptionKey::SaveToFolder: the window's other save option; on
        // the command line, any join without --beside-first.
        {.settingsKey = QStringLiteral("Option1"), .storedDefault = QStringLiteral("1")},
    };
    return rows;
}

const JoinOptionRow& joinOption(JoinOptionKey key)
{
    // at() throws std::out_of_range for a key past the table's end, so a key added to the enum
    // needs its row here, at the same position.
    return joinOptionTable().at(std::size_t(key));
}

} // namespace tessaloop
