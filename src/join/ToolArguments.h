#pragma once

#include <QString>
#include <QStringList>

namespace tessaloop {

// File names reach the tools as arguments of their own, written so that they
// can only name a file: sox reads a leading "-" as an option, "-" as standard
// input, "|cmd" as a command and "http://..." as a web address; ffmpeg reads
// "name:..." as a protocol. An absolute path is none of these; a relative one
// is prefixed with "./" (sox) or the "file:" protocol (ffmpeg).
QString soxFileArgument(const QString& path);
QString ffmpegFileArgument(const QString& path);

// True for a name sox reads as a playlist, whose entries it then opens, web
// addresses through a shell command: one ending in ".m3u" or ".pls" in any
// letter case, also before a trailing "?...".
bool isSoxPlaylistName(const QString& path);

// sox --combine sequence <inputs> -c 2 -r 48000 -C <bitrate> <output>, with
// "--no-glob" before every file so that sox expands no wildcards.
QStringList joinArguments(const QStringList& inputs, const QString& bitrateText,
                          const QString& outputPath);

// ffmpeg -i <file>: describes the file on the error output.
QStringList probeArguments(const QString& path);

// sox --i -r <files> (or -c): one line per file with its sample rate (or
// channel count).
QStringList inputInfoArguments(const QString& option, const QStringList& paths);

// Converts one input to 48000 Hz, 2 channels, 24-bit samples, without loss
// beyond the one resampling.
QStringList conversionArguments(const QString& input, const QString& output);

inline constexpr int outputSampleRate = 48000;
inline constexpr int outputChannels = 2;

} // namespace tessaloop
