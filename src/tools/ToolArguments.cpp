/*
 * Builds the argument lists for sox, ffmpeg and the decoder. Paths go through relativeMarked,
 * which marks only relative ones, and decoder options come from decoderOption as QStrings through
 * optionName.
 */
#include "tools/ToolArguments.h"

#include "formats/AudioContainers.h"
#include "formats/DecoderCommandLine.h"

#include <QDir>
#include <QFile>

namespace tessaloop {

namespace {

QString relativeMarked(const QString& path, const QString& prefix)
{
    // An empty path stays empty rather than becoming a bare prefix; "a.mp3" becomes "./a.mp3" for
    // sox.
    return path.isEmpty() || QDir::isAbsolutePath(path) ? path : prefix + path;
}

QStringList localFileInput(const QString& path)
{
    // ffmpeg may open only local files of the listed containers, and it never reads standard
    // input.
    return {QStringLiteral("-nostdin"), QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
            QStringLiteral("-format_whitelist"), QLatin1String(audioContainerFormats),
            QStringLiteral("-i"), ffmpegFileArgument(path)};
}

QString optionName(std::string_view option)
{
    // The explicit length is used because a string_view need not end in a zero.
    return QString::fromLatin1(option.data(), qsizetype(option.size()));
}

} // namespace

QString soxFileArgument(const QString& path)
{
    return relativeMarked(path, QStringLiteral("./"));
}

QString ffmpegFileArgument(const QString& path)
{
    return relativeMarked(path, QStringLiteral("file:"));
}

QStringList decoderCheckArguments(const QString& soxProgram)
{
    QStringList arguments{optionName(decoderOption::check)};
    if (!soxProgram.isEmpty())
        arguments += {optionName(decoderOption::sox), soxProgram};
    return arguments;
}

QStringList decoderArguments(const QString& soxProgram, const JoinOptions& options)
{
    QStringList arguments{optionName(decoderOption::sox), soxProgram};
    if (options.level)
        arguments += {optionName(decoderOption::level), QString::number(*options.level, 'f', 2)};
    return arguments;
}

QString encoderBitrate(const QString& bitrateText)
{
    bool isNumber = false;
    const int kbps = bitrateText.toInt(&isNumber);
    // Only a whole number below 32 is raised: "16" gives "32", while "128" or non-numeric text is
    // returned unchanged.
    return isNumber && kbps < lowestOutputBitrateKbps ? QString::number(lowestOutputBitrateKbps) : bitrateText;
}

QStringList probeArguments(const QString& path)
{
    return localFileInput(path);
}

} // namespace tessaloop
