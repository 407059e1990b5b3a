#pragma once

#include "cli/CommandLineOptions.h"

#include <QObject>

#include <cstdio>

namespace tessaloop {

class JoinJob;
class TerminationSignals;

// A join without a window, for scripts and terminals ("tessaloop --join").
// The entries (files, and folders scanned for MP3 files in name order) are
// joined by the window's own engine and rules into Joined.mp3, without the
// window's pause per file and without its settings. Prints the path of the
// result on out; progress (unless quiet) and failures go to err.
class HeadlessJoin : public QObject {
    Q_OBJECT
public:
    HeadlessJoin(CommandLineOptions options, QString programFolder, FILE* out = stdout, FILE* err = stderr);

    // Joins; the exit code: 0 when Joined.mp3 was written and its path
    // printed, 1 when not (a path that cannot be printed keeps the file). A
    // SIGINT, SIGTERM or SIGHUP ends the join as a cancel does (its tools
    // stopped, its partial files removed, an older Joined.mp3 kept);
    // endingSignal() then names it and the code is 128 + its number. One
    // that comes once the new Joined.mp3 is in place stops nothing: the join
    // has succeeded, and a line on err says the signal came too late.
    int run();
    int endingSignal() const { return m_endingSignal; }

signals:
    // Told by run() with the job it is about to start: whoever follows the
    // join's steps (a test that holds it at one of them) connects there.
    void jobReady(tessaloop::JoinJob* job);

private:
    void tellIfTooLateToStop(TerminationSignals& termination);

    CommandLineOptions m_options;
    QString m_programFolder;
    FILE* m_out;
    FILE* m_err;
    int m_endingSignal = 0;
};

} // namespace tessaloop
