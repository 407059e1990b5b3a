#pragma once

#include "cli/CommandLineOptions.h"

#include <cstdio>

namespace tessaloop {

// A join without a window, for scripts and terminals ("tessaloop --join").
// The entries (files, and folders scanned for MP3 files in name order) are
// joined by the window's own engine and rules into Joined.mp3, without the
// window's pause per file and without its settings. Prints the path of the
// result on out; progress (unless quiet) and failures go to err.
class HeadlessJoin {
public:
    HeadlessJoin(CommandLineOptions options, QString programFolder, FILE* out = stdout, FILE* err = stderr);

    // Joins; the exit code: 0 when Joined.mp3 was written and its path
    // printed, 1 when not (a path that cannot be printed keeps the file). A
    // SIGINT, SIGTERM or SIGHUP ends the join as a cancel does (its tools
    // stopped, its partial files removed); endingSignal() then names it.
    int run();
    int endingSignal() const { return m_endingSignal; }

private:
    CommandLineOptions m_options;
    QString m_programFolder;
    FILE* m_out;
    FILE* m_err;
    int m_endingSignal = 0;
};

} // namespace tessaloop
