#pragma once

#include <QString>

namespace tessaloop {

struct ToolRow;

// What the user is told when a tool cannot be used, in plain words with the
// package to install.

// The decoder's file name, "tessaloop-decode".
QString decoderProgramName();
// The decoder is nowhere.
QString missingDecoderProblem();
// A program of the tool set is nowhere.
QString toolNotFoundProblem(const ToolRow& row);
// The system's sox has no MP3 handler.
QString soxWithoutMp3Problem();
// A tool (sox, ffmpeg or the decoder) was found but could not be started,
// for the system's reason why.
QString toolCannotStartProblem(const QString& program, const QString& why);

} // namespace tessaloop
