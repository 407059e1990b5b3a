#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaloop::testing {

// What one run of a program (ffmpeg, sox, lame, the built decoder) gave back.
struct ToolRun {
    bool finished = false; // started and exited by itself, without a crash
    int exitCode = -1;
    QByteArray output; // standard output
    QByteArray errors; // standard error

    bool succeeded() const { return finished && exitCode == 0; }
};

struct ToolLaunch {
    QByteArray input = {}; // standard input, then closed
    // Runs in the child before the program starts (limits, for one).
    std::function<void()> childSetup = {};
};

// The one way test support runs a program and reads what it says. It waits
// for the program's exit however long that takes: a wait that times out (a
// busy machine, a tool that writes a file and nothing to its output) is no
// failure of the tool, only its exit is; ctest's own limit stops a program
// that hangs.
ToolRun runProgram(const QString& program, const QStringList& arguments, const ToolLaunch& launch = {});

// Standard output of a tool that exited with 0, given input on standard input.
std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input = {});

} // namespace tessaloop::testing
