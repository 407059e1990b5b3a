/*
 * Runs one sox process as an encoder and gathers what it reports. Its output goes either to a file
 * or into m_frames from standard output. Its error output feeds progress and the failure text.
 * finished() is emitted once the process ends, or when it fails to start after launch(). start()
 * returns that failure instead, and result() then describes the run.
 */
#include "tools/encode/SoxEncoder.h"

#include "tools/ToolProcess.h"
#include "tools/ToolProblems.h"
#include "tools/encode/SoxEncoding.h"

#include <QSignalBlocker>

namespace tessaloop {

namespace {

// Only the end of sox's error output matters: its last progress and, if it
// fails, its reason. A long encode's progress is not kept whole.
constexpr qsizetype keptErrors = 16 * 1024;

} // namespace

SoxEncoder::SoxEncoder(const QString& soxProgram, const QString& bitrateText, const QString& outputPath,
                       bool followProgress)
    : m_followsProgress(followProgress), m_toStandardOutput(outputPath.isEmpty())
{
    m_process.setProgram(soxProgram);
    m_process.setArguments(encoderArguments(bitrateText, outputPath, followProgress));
    // With no file, every MPEG frame sox writes is appended here as it arrives; with a file, its
    // standard output is discarded.
    if (m_toStandardOutput)
        connect(&m_process, &QProcess::readyReadStandardOutput, this,
                [this] { m_frames += m_process.readAllStandardOutput(); });
    else
        m_process.setStandardOutputFile(QProcess::nullDevice());
    if (followProgress)
        connect(&m_process, &QProcess::readyReadStandardError, this, &SoxEncoder::readErrors);
    // Reads what remains on both outputs before finished(), so frames() and result() are complete
    // by then.
    connect(&m_process, &QProcess::finished, this, [this] {
        if (m_toStandardOutput)
            m_frames += m_process.readAllStandardOutput();
        readErrors();
        emit finished();
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors, such as a crash, still end in finished() on their own.
        if (error != QProcess::FailedToStart)
            return;
        m_startFailure = toolCannotStartProblem(m_process.program(), m_process.errorString());
        // During start() the failure is returned by start() itself, so only a failure after
        // launch() is reported as finished().
        if (!m_confirmingStart)
            emit finished();
    });
    ToolProcess::prepare(m_process);
}

SoxEncoder::~SoxEncoder()
{
    if (isRunning()) {
        // Blocked so that a destroyed encoder emits no finished().
        const QSignalBlocker quiet(this);
        kill();
    }
}

bool SoxEncoder::start()
{
    m_confirmingStart = true;
    const bool started = ToolProcess::startAndConfirm(m_process, QIODevice::ReadWrite);
    m_confirmingStart = false;
    // When start() failed without errorOccurred reporting it, the reason is taken from the
    // process's error string.
    if (!started && m_startFailure.isEmpty())
        m_startFailure = toolCannotStartProblem(m_process.program(), m_process.errorString());
    return started;
}

void SoxEncoder::launch()
{
    m_process.start(QIODevice::ReadWrite);
}

void SoxEncoder::kill()
{
    m_killed = true;
    if (isRunning())
        ToolProcess::killNow(m_process);
}

void SoxEncoder::readErrors()
{
    m_errors += m_process.readAllStandardError();
    // The kept errors may grow to twice the limit before being cut back, so the cut is not
    // repeated on every read.
    if (m_errors.size() > 2 * keptErrors)
        m_errors = m_errors.right(keptErrors);
    if (!m_followsProgress)
        return;
    // Progress is emitted only when the time read has changed.
    if (const auto seconds = secondsReadSoFar(m_errors); seconds && *seconds != m_secondsRead) {
        m_secondsRead = *seconds;
        emit progressed();
    }
}

ToolResult SoxEncoder::result(bool endedBeforeTheAudio)
{
    ToolResult result;
    // A process that never started has no exit code or error output of its own.
    if (!m_startFailure.isEmpty()) {
        result.exitCode = ToolResult::noExitCode;
        result.errorOutput = m_startFailure;
        result.failure = m_startFailure;
        return result;
    }
    readErrors();
    result.started = true;
    result.exitCode = m_process.exitCode();
    // A kill counts as a crash even when sox exited normally.
    result.crashed = m_process.exitStatus() == QProcess::CrashExit || m_killed;
    result.errorOutput = withoutProgressLines(QString::fromLocal8Bit(m_errors));
    result.failure = encoderFailure(result, endedBeforeTheAudio);
    return result;
}

} // namespace tessaloop
