#include "join/JoinRun.h"

#include "tools/JoinPipeline.h"
#include "finish/OutputFile.h"

#include <QFileInfo>
#include <QThread>

namespace tessaloop {

JoinRun::JoinRun(JoinPipeline& tools, QString encodedPath, FinishOptions options)
    : m_tools(tools), m_encodedPath(std::move(encodedPath)), m_options(options)
{
}

JoinRun::~JoinRun()
{
    kill();
    m_tools.setOnFinished({});
}

bool JoinRun::start()
{
    m_tools.setOnFinished([this] { toolsFinished(); });
    if (!m_tools.start())
        return false;
    if (!m_tools.isRunning())
        toolsFinished();
    return true;
}

void JoinRun::toolsFinished()
{
    if (m_finishing)
        return; // told once the finishing has returned
    if (m_killed || !m_tools.result().succeeded()) {
        reportFinished();
        return;
    }
    startFinishing();
}

void JoinRun::startFinishing()
{
    FinishOptions options = m_options;
    options.loudness = m_tools.joinedLoudness();
    m_finishing.reset(QThread::create([this, inputs = m_tools.decodedInputs(), options] {
        m_finishFailure = finishJoinedFile(m_encodedPath, inputs, options);
    }));
    // Told here, in this thread, once the finishing has returned.
    QObject::connect(m_finishing.get(), &QThread::finished, m_finishing.get(), [this] {
        m_finished = true;
        reportFinished();
    });
    m_finishing->start();
}

bool JoinRun::isRunning() const
{
    return m_tools.isRunning() || (m_finishing && !m_finished);
}

void JoinRun::kill()
{
    m_killed = true;
    m_tools.kill();
    if (m_finishing) {
        m_finishing->wait();
        m_finished = true;
    }
}

RunResult JoinRun::result()
{
    RunResult result = m_tools.result();
    if (result.succeeded() && m_finishing)
        result.failure = m_finishFailure;
    if (!result.succeeded() && result.started && !m_killed && !m_tools.failedAtAnInput())
        result.failure = whyFailed(result.failureReason());
    return result;
}

// A failure to write, whatever words the tool found for it, is a full or
// read-only disk when the output's disk is now one. The partial file is
// still held open here: what sox wrote of it still takes its room, even
// when sox removed its name on failing.
QString JoinRun::whyFailed(const QString& said) const
{
    const QString problem = OutputFile::diskProblem(QFileInfo(m_encodedPath).absolutePath());
    return problem.isEmpty() ? said : problem;
}

} // namespace tessaloop
