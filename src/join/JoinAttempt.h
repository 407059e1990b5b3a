#pragma once

// JoinJob's inner class, for JoinJob.cpp only.

#include "join/JoinJob.h"

#include "common/Trap.h"
#include "common/UserDialogs.h"
#include "tools/BitrateProbe.h"
#include "tools/CommandRunner.h"
#include "tools/InterruptibleWait.h"
#include "join/JoinChecks.h"
#include "join/JoinControls.h"
#include "join/JoinedFileMaker.h"
#include "common/ProgressDisplay.h"
#include "tools/ToolStaging.h"

#include <functional>
#include <optional>

namespace tessaloop {

// One run of "Start Joining", from its re-entry test to its last statement.
class JoinJob::Attempt {
public:
    explicit Attempt(JoinJob& job) : m_job(job), m_staging(job.m_programFolder, m_runner), m_maker(m_runner)
    {
        QObject::connect(&m_maker, &JoinedFileMaker::failureFound, [this] { m_pause.wake(); });
        QObject::connect(&m_maker, &JoinedFileMaker::progress, &job, &JoinJob::progress);
        QObject::connect(&m_maker, &JoinedFileMaker::lastStepReached, &job, &JoinJob::lastStepReached);
    }

    void execute()
    {
        Trap(m_job.m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")},
             [this] { return m_cancelled; })
            .run([this](Trap& trap) { handle(trap); });
        if (m_owner)
            m_job.m_current = nullptr;
        if (m_cancelled)
            m_job.m_joining = false;
        // A cancel after the rename ended only what was left: the join had
        // succeeded.
        if (m_cancelled && m_maker.joined())
            m_job.m_outcome.joinedPath = m_outputPath;
    }

    void cancel()
    {
        m_cancelled = true;
        m_runner.cancel();
        m_maker.cancel();
        m_pause.interrupt();
        m_staging.removePrivateFolder();
    }

private:
    void handle(Trap& trap);
    bool passesChecks(Trap& trap);
    bool passes(Trap& trap, int line, int missingLine, const std::function<QList<Refusal>()>& check);
    void walk(Trap& trap);
    void chooseOutput(Trap& trap);
    void tellOutcome(Trap& trap);
    void readEntry();
    JoinedFileMaker::Setup setup() const;
    // A wait cut short by anything but a cancel or a failure means the
    // application is quitting: the join ends as if cancelled.
    void endIfCutShort(bool waitCompleted)
    {
        if (!waitCompleted && !m_cancelled && !m_maker.failed())
            cancel();
    }
    BitrateProbe probe()
    {
        return BitrateProbe(m_job.m_dialogs, m_runner, m_staging.ffmpegProgram(),
                            bar(), controls().fileCount());
    }
    void message(const QString& text, UserDialogs::Icon icon = UserDialogs::Icon::None)
    {
        m_job.m_dialogs.showMessage(text, icon);
    }
    JoinControls& controls() const { return m_job.m_controls; }
    ProgressDisplay& bar() { return m_job.m_controls.progress(); }

    JoinJob& m_job;
    CommandRunner m_runner;
    ToolStaging m_staging;
    InterruptibleWait m_pause;
    bool m_owner = false;
    bool m_cancelled = false;

    JoinedFileMaker m_maker;

    QString m_outputPath;
    QString m_bitrateText;
    QString m_soxProgram;
    QString m_firstEntry;
    QString m_currentEntry;
    QStringList m_inputs; // as the walk began
    int m_count = 0;
    int m_position = 0;
};

} // namespace tessaloop
