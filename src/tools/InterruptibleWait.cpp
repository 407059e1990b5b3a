/*
 * Pauses by running a nested QEventLoop until a single-shot timer fires or wake() or interrupt()
 * quits it. The running loop is recorded so those calls can reach it.
 */
#include "tools/InterruptibleWait.h"

#include <QEventLoop>
#include <QTimer>

namespace tessaloop {

bool InterruptibleWait::wait(std::chrono::milliseconds duration)
{
    if (m_interrupted)
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may end the wait up to 5% early.
    timer.setTimerType(Qt::PreciseTimer);
    bool elapsed = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        elapsed = true;
        loop.quit();
    });
    // Nested waits save the outer loop and restore it afterwards, so wake() quits only the
    // innermost.
    QEventLoop* const outer = m_loop;
    m_loop = &loop;
    timer.start(duration);
    loop.exec();
    m_loop = outer;
    // Returns true only when the timer fired. A quit from wake(), interrupt() or the application
    // leaves elapsed false.
    return elapsed && !m_interrupted;
}

void InterruptibleWait::interrupt()
{
    m_interrupted = true;
    wake();
}

void InterruptibleWait::wake()
{
    if (m_loop)
        m_loop->quit();
}

} // namespace tessaloop
