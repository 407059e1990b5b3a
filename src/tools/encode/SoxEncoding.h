#pragma once

#include "tools/Waitable.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaloop {

// What the join asks of sox as its encoder, and what it reads of sox's
// error output: written here once, for the one sox of a join on one core
// and for each piece's sox alike.

// sox reads the decoder's raw audio (formats/DecoderStream.h: signed 32-bit
// little-endian, 48000 Hz, 2 channels) from its standard input and encodes
// it into one MP3 at encoderBitrate(bitrateText): into the file outputPath
// ("--no-glob", so that sox expands no wildcards in its name), or, when
// outputPath is empty, as MPEG frames on its standard output. Both give the
// same bytes: sox writes no header of its own into either. With progress,
// sox shows how much it has read on its error output ("-S").
QStringList encoderArguments(const QString& bitrateText, const QString& outputPath, bool progress = false);

// The seconds of audio sox has read, from the last progress line in its
// error output ("In:12.5% 00:01:02.50 [...] Out:..."); none before the first.
std::optional<double> secondsReadSoFar(QByteArrayView errorOutput);

// sox's error output without its progress lines: its own words.
QString withoutProgressLines(const QString& errorOutput);

// Why an encoding sox failed, in its own words where it gave any; empty
// when it did not. result is its run, with the error output read so far;
// endedBeforeTheAudio: sox ended, by itself and with exit code 0, before it
// had been given all the audio (it stops reading, and says nothing, when it
// cannot write). sox says FAIL, and may still end with exit code 0, when it
// cannot write its output (a full disk).
QString encoderFailure(const ToolResult& result, bool endedBeforeTheAudio);

} // namespace tessaloop
