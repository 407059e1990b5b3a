#include "tools/CommandRunner.h"

#include "tools/ToolProcess.h"
#include "common/ProgressDisplay.h"
#include "tools/WaitDisplay.h"

namespace tessaloop {

namespace {

constexpr std::chrono::milliseconds pollInterval{100};

} // namespace

ToolResult CommandRunner::runAndWait(const QString& program, const QStringList& arguments,
                                    ProgressDisplay* bar, const QString& progressText,
                                    int progressValue, int progressCount)
{
    ToolProcess run(program, arguments);
    WaitCounter counter{bar, progressText, progressValue, progressCount};
    ToolResult result = runAndWait(run, counter);
    if (result.started)
        endWaiting(counter);
    return result;
}

ToolResult CommandRunner::runAndWait(Waitable& run, WaitCounter& counter)
{
    if (cancelled()) {
        ToolResult result;
        result.crashed = true;
        result.interrupted = true;
        return result;
    }
    if (!run.start())
        return run.result();
    return waitFor(run, counter);
}

// Each poll waits for the rest of its 100 ms with the window's events
// running; the end of the run cuts the wait short, so that it is noticed at
// once. The poll that notices the end is completed.
ToolResult CommandRunner::waitFor(Waitable& run, WaitCounter& counter)
{
    run.wakeWhenFinished(&m_wait);
    m_running = &run;
    bool interrupted = false;
    for (;;) {
        bool ended = !run.isRunning();
        if (!ended) {
            const bool fullPoll = m_wait.wait(pollInterval);
            ended = !run.isRunning();
            // Cancelled, or the application is quitting (which ends every
            // event loop): no tool may outlive the wait.
            if (cancelled() || (!fullPoll && !ended)) {
                run.kill();
                interrupted = true;
                break;
            }
        }
        if (counter.bar && ++counter.ticks >= firstCounterPoll)
            showWaiting(counter);
        if (ended)
            break;
    }
    m_running = nullptr;
    run.wakeWhenFinished(nullptr);

    ToolResult result = run.result();
    result.interrupted = interrupted;
    result.crashed = result.crashed || interrupted;
    return result;
}

void CommandRunner::endWaiting(const WaitCounter& counter)
{
    if (counter.bar)
        counter.bar->setText(counter.progressText.isEmpty() ? ProgressDisplay::restingText()
                                                            : counter.progressText);
}

void CommandRunner::showWaiting(const WaitCounter& counter)
{
    ProgressDisplay& bar = *counter.bar;
    bar.setText(waitingText(counter.progressText, counter.ticks));
    if (const int move = barMoveAt(counter.ticks); move >= 0)
        bar.setValue(BarCreep::forProgress(counter.progressValue, counter.progressCount)
                         .valueAtMove(move, counter.progressValue));
}

void CommandRunner::cancel()
{
    m_wait.interrupt();
    if (m_running)
        m_running->kill();
}

} // namespace tessaloop
