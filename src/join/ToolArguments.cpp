/*
 * Builds the sox and ffmpeg argument lists, writing every file as an argument of its own that can
 * only name a file, with the output fixed at 2 channels and 48000 Hz.
 */
#include "join/ToolArguments.h"

#include <QDir>
#include <QFile>

namespace tessaloop {

namespace {

QString relativeMarked(const QString& path, const QString& prefix)
{
    // An empty or absolute path goes through unchanged; "-a.mp3" becomes "./-a.mp3" for sox and
    // "file:-a.mp3" for ffmpeg.
    return path.isEmpty() || QDir::isAbsolutePath(path) ? path : prefix + path;
}

QStringList withoutGlobbing(const QString& path)
{
    return {QStringLiteral("--no-glob"), soxFileArgument(path)};
}

QStringList outputFormat()
{
    return {QStringLiteral("-c"), QString::number(outputChannels), QStringLiteral("-r"),
            QString::number(outputSampleRate)};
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

bool isSoxPlaylistName(const QString& path)
{
    // sox compares the bytes it is given, ASCII letters without case.
    QByteArray name = QFile::encodeName(path).toLower();
    while (!name.endsWith(".m3u") && !name.endsWith(".pls")) {
        const qsizetype query = name.lastIndexOf('?');
        if (query < 0)
            return false;
        name.truncate(query);
    }
    return true;
}

QStringList joinArguments(const QStringList& inputs, const QString& bitrateText,
                          const QString& outputPath)
{
    QStringList arguments{QStringLiteral("--combine"), QStringLiteral("sequence")};
    for (const QString& input : inputs)
        arguments << withoutGlobbing(input);
    // The output format and the -C bitrate come after all inputs and just before the output file,
    // so sox applies them to the output.
    arguments << outputFormat() << QStringLiteral("-C") << bitrateText << withoutGlobbing(outputPath);
    return arguments;
}

QStringList probeArguments(const QString& path)
{
    return {QStringLiteral("-i"), ffmpegFileArgument(path)};
}

QStringList inputInfoArguments(const QString& option, const QStringList& paths)
{
    // These files get only the "./" mark, with no --no-glob before each.
    QStringList arguments{QStringLiteral("--i"), option};
    for (const QString& path : paths)
        arguments << soxFileArgument(path);
    return arguments;
}

QStringList conversionArguments(const QString& input, const QString& output)
{
    QStringList arguments = withoutGlobbing(input);
    arguments << QStringLiteral("-b") << QStringLiteral("24") << outputFormat() << withoutGlobbing(output);
    return arguments;
}

} // namespace tessaloop
