#include "join/JoinPipeline.h"

#include "join/CommandRunner.h"
#include "join/ProcessRun.h"
#include "join/ToolArguments.h"

#include <QRegularExpression>

namespace tessaloop {

JoinPipeline::JoinPipeline(QString ffmpegProgram, QString soxProgram, QStringList inputs,
                           QString bitrateText, QString outputPath)
    : m_ffmpegProgram(std::move(ffmpegProgram)), m_inputs(std::move(inputs))
{
    m_encoder.setProgram(soxProgram);
    m_encoder.setArguments(encodeArguments(bitrateText, outputPath));
    m_encoder.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&m_encoder, &QProcess::finished, [this] { encoderFinished(); });
    // The next decoder starts once the event loop is back, not from within
    // the finished signal of the same QProcess.
    QObject::connect(&m_decoder, &QProcess::finished, &m_decoder, [this] { decoderFinished(); },
                     Qt::QueuedConnection);
    QObject::connect(&m_decoder, &QProcess::errorOccurred, &m_decoder, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            decoderFailedToStart();
    });
}

void JoinPipeline::setProgressListener(Progress listener)
{
    m_progress = std::move(listener);
    // sox's -S shows, among other things, the time of the audio read so far.
    m_encoder.setArguments(QStringList{QStringLiteral("-S")} + m_encoder.arguments());
    QObject::connect(&m_encoder, &QProcess::readyReadStandardError, &m_encoder,
                     [this] { readEncoderProgress(); });
}

void JoinPipeline::readEncoderProgress()
{
    // Only the end of sox's error output matters: its last progress and, if
    // it fails, its reason. A long join's progress is not kept whole.
    constexpr qsizetype kept = 16 * 1024;
    m_encoderErrors += m_encoder.readAllStandardError();
    if (m_encoderErrors.size() > 2 * kept)
        m_encoderErrors = m_encoderErrors.right(kept);
    static const QRegularExpression readSoFar(
        QStringLiteral("In:\\S+\\s+(\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"));
    QRegularExpressionMatch last;
    for (const auto& match : readSoFar.globalMatch(QString::fromLatin1(m_encoderErrors.right(256))))
        last = match;
    if (!last.hasMatch())
        return;
    m_secondsJoined =
        last.captured(1).toDouble() * 3600 + last.captured(2).toDouble() * 60 + last.captured(3).toDouble();
    tellProgress();
}

void JoinPipeline::tellProgress()
{
    if (m_progress && m_decoding >= 0 && m_decoding < m_inputs.size())
        m_progress(m_decoding, m_secondsJoined);
}

JoinPipeline::~JoinPipeline()
{
    kill();
}

bool JoinPipeline::start()
{
    if (!m_pipe.open()) {
        m_startFailure = QStringLiteral("Cannot make a pipe between ffmpeg and sox: %1")
                             .arg(QString::fromLocal8Bit(m_pipe.errorText()));
        return false;
    }
    m_pipe.attachReadEndAsInput(m_encoder);
    m_pipe.attachWriteEndAsOutput(m_decoder);
    if (!ProcessRun::startAndConfirm(m_encoder)) {
        m_startFailure = m_encoder.errorString();
        return false;
    }
    m_pipe.closeReadEnd(); // sox holds it now
    startNextDecoder();
    return true;
}

void JoinPipeline::startNextDecoder()
{
    ++m_decoding;
    if (m_decoding >= m_inputs.size() || m_encoderEnded) {
        m_pipe.closeWriteEnd(); // the end of the audio
        return;
    }
    m_decoder.setProgram(m_ffmpegProgram);
    m_decoder.setArguments(decodeArguments(m_inputs.at(m_decoding)));
    m_decoder.start(QIODevice::ReadOnly);
    tellProgress();
}

void JoinPipeline::decoderFinished()
{
    if (m_killed)
        return;
    if (m_decoder.exitStatus() == QProcess::NormalExit && m_decoder.exitCode() == 0) {
        startNextDecoder();
        return;
    }
    const QString said = lastLine(QString::fromLocal8Bit(m_decoder.readAllStandardError()));
    failDecoding(said.isEmpty() ? QStringLiteral("ffmpeg ended with exit code %1").arg(m_decoder.exitCode()) : said);
}

void JoinPipeline::decoderFailedToStart()
{
    failDecoding(QStringLiteral("ffmpeg could not be started (%1)").arg(m_decoder.errorString()));
}

// sox gets no more audio and ends; what it wrote is not the joined file.
void JoinPipeline::failDecoding(const QString& why)
{
    const QString input = m_inputs.at(m_decoding);
    QString reason = why;
    // ffmpeg names the file it could not read before its reason.
    const QString named = ffmpegFileArgument(input) + QStringLiteral(": ");
    if (reason.startsWith(named))
        reason = reason.mid(named.size());
    m_decodeFailure = QStringLiteral("Cannot read \"%1\" as audio: %2").arg(input, reason);
    m_pipe.closeWriteEnd();
    if (m_encoderEnded)
        reportFinished();
}

void JoinPipeline::encoderFinished()
{
    m_encoderEnded = true;
    // sox ended before the audio did (it failed): the decoder has no reader.
    if (decoderRunning())
        ProcessRun::killNow(m_decoder);
    reportFinished();
}

bool JoinPipeline::isRunning() const
{
    return m_encoder.state() != QProcess::NotRunning || decoderRunning();
}

void JoinPipeline::kill()
{
    m_killed = true;
    for (QProcess* process : {&m_decoder, &m_encoder}) {
        if (process->state() != QProcess::NotRunning)
            ProcessRun::killNow(*process);
    }
    m_pipe.closeWriteEnd();
    m_pipe.closeReadEnd();
}

RunResult JoinPipeline::result()
{
    RunResult result;
    if (!m_startFailure.isEmpty()) {
        result.exitCode = CommandRunner::startFailureBase + int(QProcess::FailedToStart);
        result.errorOutput = m_startFailure;
        return result;
    }
    result.started = true;
    result.exitCode = m_encoder.exitCode();
    result.crashed = m_encoder.exitStatus() == QProcess::CrashExit || m_killed;
    // Without the progress lines, sox's last line is its reason.
    static const QRegularExpression progressLine(QStringLiteral("\\rIn:[^\\r\\n]*"));
    result.errorOutput =
        QString::fromLocal8Bit(m_encoderErrors + m_encoder.readAllStandardError()).remove(progressLine);
    // sox says FAIL, and still ends with exit code 0, when it cannot write
    // the output (a full disk): the file then lacks the end of the audio.
    const QString soxFailure = lastLineContaining(result.errorOutput, QStringLiteral("sox FAIL"));
    if (result.crashed)
        result.failure = soxFailure.isEmpty() ? QStringLiteral("sox was stopped before it had joined all the audio.")
                                              : soxFailure;
    else if (!soxFailure.isEmpty())
        result.failure = soxFailure;
    // A failing sox is the cause; a decoder then only lost its reader.
    else if (result.exitCode != 0)
        return result;
    else if (!m_decodeFailure.isEmpty())
        result.failure = m_decodeFailure;
    else if (m_decoding < m_inputs.size())
        result.failure = QStringLiteral("sox ended before all the audio was joined.");
    return result;
}

} // namespace tessaloop
