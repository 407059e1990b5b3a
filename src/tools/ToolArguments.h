#pragma once

#include "common/JoinOptions.h"
#include "formats/DecoderStream.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tessaloop {

// File names reach the tools as arguments of their own, written so that they
// can only name a file: sox reads a leading "-" as an option, "-" as standard
// input, "|cmd" as a command and "http://..." as a web address; ffmpeg reads
// "name:..." as a protocol. An absolute path is none of these; a relative one
// is prefixed with "./" (sox) or the "file:" protocol (ffmpeg).
QString soxFileArgument(const QString& path);
QString ffmpegFileArgument(const QString& path);

// The decoder (tessaloop-decode) takes its inputs on its standard input and
// decodes them to raw 32-bit samples at 48000 Hz, 2 channels, on its
// standard output. sox reads for it the MPEG audio that FFmpeg cannot (free
// format). With a level, it brings each input to that loudness in LUFS.
QStringList decoderArguments(const QString& soxProgram, const JoinOptions& options = {});
// The decoder checks its inputs as a join would, decoding none; sox, if
// any, for what FFmpeg cannot read.
QStringList decoderCheckArguments(const QString& soxProgram);

// How sox encodes that raw audio: encode/SoxEncoding.h.

// The bitrate that the encoder is given for the chosen one: the lowest that
// an MP3 at 48000 Hz has where the choice is lower. LAME writes frames of
// that lowest bitrate then anyway, but cuts the treble as for the rate it
// was given: a file that costs 32 kbps and sounds like 8 kbps.
QString encoderBitrate(const QString& bitrateText);

// ffmpeg -i <file>: describes the file on the error output; audio containers
// only, as for decoding.
QStringList probeArguments(const QString& path);

// MPEG-1 Layer III, which 48000 Hz is, has no bitrate below this.
inline constexpr int lowestOutputBitrateKbps = 32;

} // namespace tessaloop
