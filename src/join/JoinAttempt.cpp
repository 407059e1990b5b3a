/*
 * Runs one join attempt under a Trap bound to "Form1" and "PushButton2_Click". After the run it
 * clears the job's state this attempt held. The JoinedFileMaker's signals are forwarded to the
 * job.
 */
#include "join/JoinAttempt.h"

namespace tessaloop {

// m_runner is declared before m_staging and m_maker, so it is already built when they receive it.
JoinJob::Attempt::Attempt(JoinJob& job)
    : m_job(job), m_staging(job.m_programFolder, m_runner), m_maker(m_runner)
{
    // A failure found by the maker wakes the pause at once instead of letting it run its course.
    QObject::connect(&m_maker, &JoinedFileMaker::failureFound, [this] { m_pause.wake(); });
    QObject::connect(&m_maker, &JoinedFileMaker::progress, &job, &JoinJob::progress);
    QObject::connect(&m_maker, &JoinedFileMaker::lastStepReached, &job, &JoinJob::lastStepReached);
}

void JoinJob::Attempt::execute()
{
    Trap(m_job.m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")},
         [this] { return m_cancelled; })
        .run([this](Trap& trap) { handle(trap); });
    // Only an attempt that owns the job's current slot clears it.
    if (m_owner)
        m_job.m_current = nullptr;
    if (m_cancelled)
        m_job.m_joining = false;
    // A cancel after the rename ended only what was left: the join had
    // succeeded.
    if (m_cancelled && m_maker.joined())
        m_job.m_outcome.joinedPath = m_outputPath;
}

void JoinJob::Attempt::cancel()
{
    m_cancelled = true;
    // The tools and the maker are told to stop and the pause is released before the private folder
    // is removed.
    m_runner.cancel();
    m_maker.cancel();
    m_pause.interrupt();
    m_staging.removePrivateFolder();
}

void JoinJob::Attempt::endIfCutShort(bool waitCompleted)
{
    if (!waitCompleted && !m_cancelled && !m_maker.failed())
        cancel();
}

BitrateProbe JoinJob::Attempt::probe()
{
    return BitrateProbe(m_job.m_dialogs, m_runner, m_staging.ffmpegProgram(),
                        bar(), controls().fileCount());
}

void JoinJob::Attempt::message(const QString& text, UserDialogs::Icon icon)
{
    m_job.m_dialogs.showMessage(text, icon);
}

} // namespace tessaloop
