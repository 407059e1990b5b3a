/*
 * Runs one piece of work on its own QThread and serves it to a waiter through the Waitable calls:
 * start() launches the thread, the thread's finished signal marks the work returned and reports
 * the end, and result() hands back the failure text the work returned.
 */
#include "tools/BackgroundTask.h"

#include <QThread>

namespace tessaloop {

BackgroundTask::BackgroundTask(std::function<QString()> work) : m_work(std::move(work)) {}

BackgroundTask::~BackgroundTask()
{
    kill();
}

bool BackgroundTask::start()
{
    m_thread.reset(QThread::create([this] { m_failure = m_work(); }));
    // Told here, in this thread, once the work has returned.
    QObject::connect(m_thread.get(), &QThread::finished, m_thread.get(), [this] {
        m_returned = true;
        reportFinished();
    });
    m_thread->start();
    return true;
}

bool BackgroundTask::isRunning() const
{
    return m_thread && !m_returned;
}

void BackgroundTask::kill()
{
    if (m_thread) {
        // The work cannot be stopped early, so kill() blocks until the thread has returned; the
        // destructor calls it for the same reason.
        m_thread->wait();
        m_returned = true;
    }
}

ToolResult BackgroundTask::result()
{
    ToolResult result;
    // started is true as soon as start() has made a thread, whether or not the work has ended.
    result.started = m_thread != nullptr;
    result.failure = m_failure;
    return result;
}

} // namespace tessaloop
