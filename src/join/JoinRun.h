#pragma once

#include "finish/FinishJoinedFile.h"
#include "tools/ToolRun.h"

#include <memory>

class QThread;

namespace tessaloop {

class JoinPipeline;

// What is left of a join once its walk has handed over every entry: the
// rest of the tools' run, then the finishing of what sox wrote (its tag,
// chapters and Info frame), on a thread of its own so that the window stays
// alive through it. RunAndWait waits for both as one.
//
// A failure that leaves the output's disk full or read-only is told as such.
class JoinRun : public ToolRun {
public:
    JoinRun(JoinPipeline& tools, QString encodedPath, FinishOptions options);
    ~JoinRun() override;

    bool start() override;
    bool isRunning() const override;
    // Ends the tools at once; a finishing already under way is waited for.
    void kill() override;
    RunResult result() override;

private:
    void toolsFinished();
    void startFinishing();
    QString whyFailed(const QString& said) const;

    JoinPipeline& m_tools;
    const QString m_encodedPath;
    const FinishOptions m_options;
    std::unique_ptr<QThread> m_finishing;
    QString m_finishFailure;
    bool m_finished = false; // the finishing has returned
    bool m_killed = false;
};

} // namespace tessaloop
