#pragma once

#include <QString>

#include <vector>

namespace tessaloop {

// One row of the ToolSet: a program the join runs or a library a bundled
// program loads, with the numbers of its statements: load, "already
// there?" and write while staging (the last row checks and writes in one
// statement), and its removal afterwards.
struct ToolRow {
    QString fileName;
    bool isProgram;
    QString packages; // what provides a program, as the install advice names it
    int loadLine;
    int checkLine;
    int writeLine; // the same as checkLine where one statement checks and writes
    int removeLine;
};

// The six rows, in their order: sox, its four libraries, ffmpeg.
const std::vector<ToolRow>& toolSet();
inline const ToolRow& soxRow() { return toolSet().front(); }
inline const ToolRow& ffmpegRow() { return toolSet().back(); }

} // namespace tessaloop
