/*
 * Builds sox's command line for encoding and reads its error output. It parses the time read from
 * the last progress line. It strips progress lines to leave sox's own words. It decides from a
 * run's result why the encode failed, if it did.
 */
#include "tools/encode/SoxEncoding.h"

#include "formats/DecoderStream.h"
#include "tools/ToolArguments.h"

#include <QRegularExpression>

namespace tessaloop {

namespace {

// The raw audio between the decoder and sox.
const QString rawSampleRate = QString::number(outputSampleRate);
const QString rawChannels = QString::number(outputChannels);

// A progress line holds the time read after "In:<percent>".
const QRegularExpression& progressTime()
{
    // Captures hours, minutes and seconds: "In:12.5% 00:01:02.50" gives 1 * 60 + 2.50 = 62.5
    // seconds.
    static const QRegularExpression time(QStringLiteral("In:\\S+\\s+(\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"));
    return time;
}

// Only the last line matters; one is under a hundred characters.
constexpr qsizetype lastProgressLines = 256;

} // namespace

QStringList encoderArguments(const QString& bitrateText, const QString& outputPath, bool progress)
{
    QStringList arguments;
    // Given before any file, so it applies to the whole run.
    if (progress)
        arguments += QStringLiteral("-S");
    // The options before "-" describe the raw input on standard input; the "-c" and "-r" after it
    // describe the output.
    arguments += {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                  QStringLiteral("-b"), QStringLiteral("32"), QStringLiteral("-L"), QStringLiteral("-r"), rawSampleRate,
                  QStringLiteral("-c"), rawChannels, QStringLiteral("-"),
                  QStringLiteral("-c"), rawChannels, QStringLiteral("-r"), rawSampleRate,
                  QStringLiteral("-C"), encoderBitrate(bitrateText)};
    if (outputPath.isEmpty())
        arguments += {QStringLiteral("-t"), QStringLiteral("mp3"), QStringLiteral("-")};
    else
        arguments += {QStringLiteral("--no-glob"), soxFileArgument(outputPath)};
    return arguments;
}

std::optional<double> secondsReadSoFar(QByteArrayView errorOutput)
{
    // Only the last 256 bytes are searched; shorter output is searched whole.
    const QString tail = QString::fromLatin1(errorOutput.last(std::min(errorOutput.size(), lastProgressLines)));
    QRegularExpressionMatch last;
    // The last match is the newest progress line.
    for (const auto& match : progressTime().globalMatch(tail))
        last = match;
    if (!last.hasMatch())
        return std::nullopt;
    return last.captured(1).toDouble() * 3600 + last.captured(2).toDouble() * 60 + last.captured(3).toDouble();
}

QString withoutProgressLines(const QString& errorOutput)
{
    // Each progress line starts with a carriage return, so it can be removed on its own.
    static const QRegularExpression progressLine(QStringLiteral("\\rIn:[^\\r\\n]*"));
    return QString(errorOutput).remove(progressLine);
}

QString encoderFailure(const ToolResult& result, bool endedBeforeTheAudio)
{
    // Checked in order: a kill or crash, then sox's FAIL line (even with exit code 0), then a
    // nonzero exit code, and last an early end. A clean exit with no FAIL line and the audio all
    // given yields an empty string.
    const QString said = lastLineContaining(result.errorOutput, QStringLiteral("sox FAIL"));
    if (result.crashed)
        return said.isEmpty() ? QStringLiteral("sox was stopped before it had joined all the audio.") : said;
    if (!said.isEmpty())
        return said;
    if (result.exitCode != 0)
        return result.failureReason();
    if (endedBeforeTheAudio)
        return QStringLiteral("sox ended before all the audio was joined.");
    return {};
}

} // namespace tessaloop
