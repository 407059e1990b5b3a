/*
 * Finds the bitrate, in kbps, to give sox: either the number written in the chosen entry of a
 * bitrate list, or the value ffmpeg reports for a file. For a file, ffmpeg runs through the
 * CommandRunner with the progress bar kept alive, and its error output is scanned for the last
 * audio stream line. Each public step runs inside a Trap tagged with the procedure name, and the
 * handler is given numbered steps.
 */
#include "tools/BitrateProbe.h"

#include "common/Trap.h"
#include "tools/CommandRunner.h"
#include "common/ProgressDisplay.h"
#include "tools/ToolArguments.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace tessaloop {

namespace {

TrapTag probeTag(const char* procedure)
{
    return {QStringLiteral("GetBitrate"), QLatin1String(procedure)};
}

bool isVisibleFile(const QString& path)
{
    const QFileInfo info(path);
    // Names starting with a dot count as hidden, so such files are never probed and fall through
    // to the default.
    return !path.isEmpty() && info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

qsizetype indentOf(const QString& line)
{
    qsizetype blanks = 0;
    // Counts only leading spaces; a tab ends the count.
    while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return blanks;
}

// ffmpeg's own line for an audio stream: "  Stream #0:0: Audio: mp3, ...",
// "  Stream #0:0(eng): Audio: ...", "    Stream #0:1[0x101]: Audio: ...".
bool isAudioStreamLine(const QString& line)
{
    // The stream index may carry anything up to the colon, such as "(eng)" or "[0x101]", but the
    // colon must be followed by exactly " Audio: ".
    static const QRegularExpression audioStream(QStringLiteral("^ *Stream #\\d+:\\d+\\S*: Audio: "));
    return audioStream.match(line).hasMatch();
}

} // namespace

BitrateProbe::BitrateProbe(UserDialogs& dialogs, CommandRunner& runner, QString ffmpegProgram,
                           ProgressDisplay& bar, int progressCount)
    : m_dialogs(dialogs), m_runner(runner), m_ffmpegProgram(std::move(ffmpegProgram)),
      m_bar(bar), m_progressCount(progressCount)
{
}

QString BitrateProbe::bitrateOfFile(const QString& file)
{
    QString report;
    QString result;
    Trap(m_dialogs, probeTag("GetBitrateOfMP3")).run([&](Trap& trap) {
        trap.at(106, [&] {
            // ffmpeg describes the input on its error output, so that is the text that is parsed.
            // The bar's own text and its value, rounded, are passed so that the wait counter goes
            // on from what the bar already shows.
            report = m_runner.runAndWait(m_ffmpegProgram, probeArguments(file), &m_bar,
                                         m_bar.text(), int(std::nearbyint(m_bar.value())),
                                         m_progressCount)
                         .errorOutput;
        });
        trap.at(110, [&] { result = bitrateFromReport(report); });
    });
    return result;
}

// The chosen entry when it names a bitrate, else the file's own, else 128.
// 102 and 106 end the handler only when they ran: a failed one goes on with
// the next statement.
QString BitrateProbe::bitrateForChoice(const QString& choiceText, const QString& file)
{
    QString result;
    Trap(m_dialogs, probeTag("GetBitrateCombo")).run([&](Trap& trap) {
        if (trap.when(100, [&] { return choiceText.contains(QLatin1String("kbps")); })
            && trap.at(102, [&] { result = bitrateFromChoice(choiceText); }))
            return;
        if (trap.when(104, [&] { return isVisibleFile(file); })
            && trap.at(106, [&] { result = bitrateOfFile(file); }))
            return;
        trap.at(108, [&] { result = QStringLiteral("128"); });
    });
    return result;
}

QString BitrateProbe::bitrateFromReport(const QString& report)
{
    QString result;
    qsizetype tagsIndent = -1; // of the "Metadata:" line whose tags follow
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        QString text = line;
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const qsizetype indent = indentOf(text);
        // A line indented deeper than the last "Metadata:" line is one of its tags and is skipped,
        // even when it looks like a stream line. The first line that is not deeper ends the block.
        if (tagsIndent >= 0 && indent > tagsIndent)
            continue;
        // Only a line that is exactly "Metadata:" after its indent opens a tag block; every other
        // read line closes any open one.
        tagsIndent = QStringView(text).mid(indent) == QLatin1String("Metadata:") ? indent : -1;
        if (!isAudioStreamLine(text))
            continue;
        const QStringList words = text.split(QLatin1Char(' '));
        // For "  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s" the last word is
        // "kb/s" and the one before it is "128". A later audio stream line overwrites an earlier
        // one, so the last one wins.
        result = words.size() >= 2 ? words.at(words.size() - 2).trimmed() : QString();
    }
    return result;
}

QString BitrateProbe::bitrateFromChoice(const QString& choiceText)
{
    QString rest = choiceText;
    // For "192 kbps" this leaves "192 ", which trims to "192"; for "Kbps 320" it leaves " 320",
    // which gives "320".
    rest.remove(QLatin1String("kbps"), Qt::CaseInsensitive);
    static const QRegularExpression leadingNumber(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto match = leadingNumber.match(rest.trimmed());
    // The number goes through double and back, so "192" stays "192" and "96.50" becomes "96.5".
    // Text with no leading number gives "0".
    return QString::number(match.hasMatch() ? match.captured().toDouble() : 0.0);
}

} // namespace tessaloop
