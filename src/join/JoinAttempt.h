#pragma once

// JoinJob's inner class, for JoinJob.cpp and JoinAttempt.cpp only.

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
    explicit Attempt(JoinJob& job);

    void execute();
    void cancel();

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
    void endIfCutShort(bool waitCompleted);
    BitrateProbe probe();
    void message(const QString& text, UserDialogs::Icon icon = UserDialogs::Icon::None);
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
