/*
 * Runs one external program at a time and turns its end into a RunResult. runAndWait starts the
 * process and records it in m_process so that cancel() can kill it from an event handler, then
 * polls on m_wait while pumping events and updating the optional progress bar on each tick.
 * cancel() interrupts m_wait for good, so the current run and every later one end as interrupted.
 */
#include "join/CommandRunner.h"

#include "join/ProgressDisplay.h"
#include "join/WaitDisplay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tessaloop {

namespace {

constexpr std::chrono::milliseconds pollInterval{100};

void pumpEvents()
{
    QCoreApplication::processEvents();
}

void hideConsoleWindow([[maybe_unused]] QProcess& process)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_NO_WINDOW;
    });
#endif
}

} // namespace

QString RunResult::failureReason() const
{
    if (!started)
        return QStringLiteral("The program could not be started: %1.").arg(errorOutput);
    // Empty lines are dropped by the split and blank ones by the trim; "warning\nbad header\n"
    // gives "bad header".
    const QStringList lines = errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->trimmed().isEmpty())
            return line->trimmed();
    }
    if (crashed)
        return QStringLiteral("The program was stopped before it ended.");
    return QStringLiteral("The program ended with exit code %1.").arg(exitCode);
}

bool CommandRunner::startProcess(QProcess& process)
{
    hideConsoleWindow(process);
    process.start(QIODevice::ReadOnly);
    if (process.state() == QProcess::Starting) {
        // Waits for the outcome of the start on signals, with events running.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::started, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Only a failed start counts; a program that started and has already ended still counts as
    // started.
    return !(process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart);
}

RunResult CommandRunner::runAndWait(const QString& program, const QStringList& arguments,
                                    ProgressDisplay* bar, const QString& progressText,
                                    int progressValue, int progressCount)
{
    RunResult result;
    // A cancelled runner starts nothing: started stays false, while crashed and interrupted mark
    // the run.
    if (cancelled()) {
        result.crashed = true;
        result.interrupted = true;
        return result;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!startProcess(process)) {
        // FailedToStart is 0 in QProcess's error numbering, so the usual start failure gives
        // exactly startFailureBase.
        result.exitCode = startFailureBase + int(process.error());
        result.errorOutput = process.errorString();
        return result;
    }
    result.started = true;
    // Visible to cancel() only while this run waits; cleared again before process goes out of
    // scope.
    m_process = &process;

    // The end of the process cuts the current poll's sleep short, so that
    // it is noticed at once; the poll is still completed.
    QObject::connect(&process, &QProcess::finished, [this] { m_wait.wake(); });
    int waitTicks = 0;
    for (;;) {
        // Running events lets QProcess read the tool's pipes into its buffers, so the tool is not
        // held up by full pipes, and lets cancel() be called.
        pumpEvents();
        if (process.state() != QProcess::NotRunning && !m_wait.wait(pollInterval)
            && process.state() != QProcess::NotRunning) {
            // Cancelled, or the application is quitting: the tool must not
            // outlive the wait. A killed process ends at once; reaping it
            // here means no tool is left running when the caller goes on.
            process.kill();
            process.waitForFinished(1000);
            result.interrupted = true;
            break;
        }
        const bool ended = process.state() == QProcess::NotRunning;
        if (bar) {
            pumpEvents();
            ++waitTicks;
            // Nothing is shown before tick firstCounterPoll, so a quick run leaves the bar text
            // alone until it ends.
            if (waitTicks >= firstCounterPoll)
                showWaiting(*bar, waitTicks, progressText, progressValue, progressCount);
            pumpEvents();
        }
        pumpEvents();
        // Breaks only after the tick on which the end was seen, so the bar is updated once more.
        if (ended)
            break;
    }
    m_process = nullptr;

    if (bar)
        bar->setText(progressText.isEmpty() ? ProgressDisplay::restingText() : progressText);
    result.exitCode = process.exitCode();
    // An interrupted run counts as crashed even when the killed tool reported a normal exit.
    result.crashed = process.exitStatus() == QProcess::CrashExit || result.interrupted;
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

void CommandRunner::showWaiting(ProgressDisplay& bar, int waitTicks, const QString& progressText,
                                int progressValue, int progressCount)
{
    pumpEvents();
    bar.setText(waitingText(progressText, waitTicks));
    // The bar's value moves only on ticks for which barMoveAt gives a move, not on every poll.
    if (const int move = barMoveAt(waitTicks); move >= 0) {
        bar.setValue(BarCreep::forProgress(progressValue, progressCount).valueAtMove(move, progressValue));
    }
}

void CommandRunner::cancel()
{
    m_wait.interrupt();
    if (m_process)
        m_process->kill();
}

} // namespace tessaloop
