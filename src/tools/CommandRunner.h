#pragma once

#include "tools/InterruptibleWait.h"
#include "tools/Waitable.h"

#include <QStringList>

namespace tessaloop {

class ProgressDisplay;

// One "Please wait.. " counter on a bar, which may go on across several
// waits: its text and value, and the polls counted so far.
struct WaitCounter {
    ProgressDisplay* bar = nullptr; // null: nothing is shown
    QString progressText;
    int progressValue = 0;
    int progressCount = 1;
    int ticks = 0;
};

// Runs the tools and waits for them without blocking the window: every
// 100 ms, or at once when the run ends, it looks again, and keeps a progress
// bar alive with a "Please wait.. " counter. One program or a whole chain of
// them is one wait.
class CommandRunner {
public:
    // One program with its arguments, a wait of its own; bar may be null:
    // then nothing is shown.
    ToolResult runAndWait(const QString& program, const QStringList& arguments,
                         ProgressDisplay* bar = nullptr, const QString& progressText = {},
                         int progressValue = 0, int progressCount = 1);

    // Starts run and waits for it, going on with counter; the bar keeps the
    // counter's text until endWaiting().
    ToolResult runAndWait(Waitable& run, WaitCounter& counter);
    // Waits for a run already started, going on with counter.
    ToolResult waitFor(Waitable& run, WaitCounter& counter);
    // Puts the counter's text back on its bar.
    static void endWaiting(const WaitCounter& counter);

    // Kills every process of the running run; the wait ends at once. Every
    // later run of this runner returns at once as cancelled.
    void cancel();
    bool cancelled() const { return m_wait.interrupted(); }

private:
    static void showWaiting(const WaitCounter& counter);

    InterruptibleWait m_wait;
    Waitable* m_running = nullptr;
};

} // namespace tessaloop
