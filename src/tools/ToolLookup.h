#pragma once

#include <QString>

namespace tessaloop {

class CommandRunner;
struct ToolRow;

// Where a join, and "--list" for it, finds a row of the tool set: in a
// folder "tools" beside the program first (a bundle, which a join copies
// into its private folder and runs from there), else a program on the PATH.
struct FoundTool {
    QString path; // empty: nowhere
    bool bundled = false;
};
FoundTool findTool(const QString& programFolder, const ToolRow& row);

// Why the program of row, found as found, cannot be used by a join (not
// found, cannot be started, no MP3 handler); empty when it can. A sox of the
// system is asked once through runner whether it handles MP3; a bundled one
// carries its own handler.
QString whyToolUnusable(const ToolRow& row, const FoundTool& found, CommandRunner& runner);

// The decoder of this program (tessaloop-decode): beside the program, else
// on the PATH; empty when it is nowhere.
QString findDecoder(const QString& programFolder);

} // namespace tessaloop
