#pragma once

#include "join/InterruptibleWait.h"

#include <QString>
#include <QStringList>

class QProcess;

namespace tessaloop {

class ProgressDisplay;

struct RunResult {
    bool started = false;
    // The exit code; for a program that cannot start, the start failure's
    // number plus startFailureBase (a negative number).
    int exitCode = 0;
    bool crashed = false;     // killed, crashed or cancelled
    // The wait was cut short (cancelled, or the application quit) and the
    // program was killed.
    bool interrupted = false;
    QString output;           // standard output
    QString errorOutput;      // error output, the probe's report; why a start failed

    bool succeeded() const { return started && !crashed && exitCode == 0; }
    // Why the run did not succeed, in the program's own words where it gave
    // any: the last line of its error output.
    QString failureReason() const;
};

// Runs one program without a console window and waits for it, polling every
// 100 ms on a timer while window events run, and keeps a progress bar alive
// with a "Please wait.. " counter.
class CommandRunner {
public:
    static constexpr int startFailureBase = -2147221504;

    // bar may be null: then nothing is shown.
    RunResult runAndWait(const QString& program, const QStringList& arguments,
                         ProgressDisplay* bar = nullptr, const QString& progressText = {},
                         int progressValue = 0, int progressCount = 1);

    // Kills the running program; the wait ends at its next poll. Every later
    // run of this runner returns at once as cancelled.
    void cancel();
    bool cancelled() const { return m_wait.interrupted(); }

private:
    bool startProcess(QProcess& process);
    void showWaiting(ProgressDisplay& bar, int waitTicks, const QString& progressText,
                     int progressValue, int progressCount);

    InterruptibleWait m_wait;
    QProcess* m_process = nullptr;
};

} // namespace tessaloop
