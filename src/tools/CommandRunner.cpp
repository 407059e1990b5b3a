#include "tools/CommandRunner.h"

#include "tools/ProcessRun.h"
#include "common/ProgressDisplay.h"
#include "tools/WaitDisplay.h"

namespace tessaloop {

namespace {

constexpr std::chrono::milliseconds pollInterval{100};

} // namespace

RunResult CommandRunner::runAndWait(const QString& program, const QStringList& arguments,
                                    ProgressDisplay* bar, const QString& progressText,
                                    int progressValue, int progressCount)
{
    ProcessRun run(program, arguments);
    return runAndWait(run, bar, progressText, progressValue, progressCount);
}

RunResult CommandRunner::runAndWait(ToolRun& run, ProgressDisplay* bar, const QString& progressText,
                                    int progressValue, int progressCount)
{
    if (cancelled()) {
        RunResult result;
        result.crashed = true;
        result.interrupted = true;
        return result;
    }
    if (!run.start())
        return run.result();

    // Each poll waits for the rest of its 100 ms with the window's events
    // running; the end of the run cuts the wait short, so that it is noticed
    // at once. The poll that notices the end is completed.
    run.setOnFinished([this] { m_wait.wake(); });
    m_running = &run;
    bool interrupted = false;
    int waitTicks = 0;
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
        if (bar && ++waitTicks >= firstCounterPoll)
            showWaiting(*bar, waitTicks, progressText, progressValue, progressCount);
        if (ended)
            break;
    }
    m_running = nullptr;
    run.setOnFinished({});

    if (bar)
        bar->setText(progressText.isEmpty() ? ProgressDisplay::restingText() : progressText);
    RunResult result = run.result();
    result.interrupted = interrupted;
    result.crashed = result.crashed || interrupted;
    return result;
}

void CommandRunner::showWaiting(ProgressDisplay& bar, int waitTicks, const QString& progressText,
                                int progressValue, int progressCount)
{
    bar.setText(waitingText(progressText, waitTicks));
    if (const int move = barMoveAt(waitTicks); move >= 0)
        bar.setValue(BarCreep::forProgress(progressValue, progressCount).valueAtMove(move, progressValue));
}

void CommandRunner::cancel()
{
    m_wait.interrupt();
    if (m_running)
        m_running->kill();
}

} // namespace tessaloop
