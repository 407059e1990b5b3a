#include "tools/JoinPipeline.h"

#include "tools/CommandRunner.h"
#include "tools/ToolProcess.h"
#include "tools/ToolArguments.h"
#include "tools/ToolProblems.h"
#include "formats/DecoderCommandLine.h"

#include <QFile>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tessaloop {

namespace {


bool endedWell(const QProcess& process)
{
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

JoinPipeline::JoinPipeline(QString decoderProgram, const EncodingSetup& encoding, PieceConsumer* pieces,
                           const JoinOptions& options)
    : m_encoding(encoding, pieces), m_followsProgress(encoding.followProgress)
{
    m_decoder.setProgram(decoderProgram);
    m_decoder.setArguments(decoderArguments(encoding.soxProgram, options));
    ToolProcess::prepare(m_decoder);
    // The pipe's write end is the decoder's only: the stage reads to the
    // end of the audio when the decoder ends.
    m_encoding.takeStreamFrom(m_decoder);
    QObject::connect(&m_encoding, &EncodingStage::ended, &m_encoding, [this] { encoderFinished(); });
    QObject::connect(&m_encoding, &EncodingStage::progress, &m_encoding, [this](double seconds) {
        m_secondsJoined = seconds;
        tellProgress();
    });
    QObject::connect(&m_decoder, &QProcess::finished, [this] { decoderFinished(); });
    QObject::connect(&m_decoder, &QProcess::readyReadStandardError, [this] { readDecoderReports(); });
}

JoinPipeline::~JoinPipeline()
{
    kill();
}

bool JoinPipeline::start()
{
    if (m_stage != Stage::NotStarted)
        return m_stage == Stage::Running;
    m_stage = Stage::StartFailed;
    if (!m_encoding.start()) {
        m_startFailure = m_encoding.result().failure;
        return false;
    }
    if (!ToolProcess::startAndConfirm(m_decoder, QIODevice::ReadWrite)) {
        m_startFailure = toolCannotStartProblem(m_decoder.program(), m_decoder.errorString());
        m_encoding.kill();
        return false;
    }
    m_stage = Stage::Running;
    tellProgress();
    return true;
}

void JoinPipeline::addInput(const QString& input)
{
    m_inputs.append(input);
    if (!start() || m_failedInput || m_decoder.state() != QProcess::Running)
        return;
    m_decoder.write(QFile::encodeName(input) + '\0');
    // The decoder may have given the input before it whole already: the
    // progress is this one's from now on, so that every input is told.
    if (inputInHand() == m_inputs.size() - 1)
        tellProgress();
}

void JoinPipeline::endInputs()
{
    m_inputsEnded = true;
    if (m_decoder.state() == QProcess::Running)
        m_decoder.closeWriteChannel();
}

// Anything longer than a report is not the decoder's and is cut.
void JoinPipeline::readDecoderReports()
{
    m_decoderLine += m_decoder.readAllStandardError();
    qsizetype begin = 0;
    for (qsizetype end = 0; (end = m_decoderLine.indexOf('\n', begin)) >= 0; begin = end + 1)
        takeReport(QByteArrayView(m_decoderLine).sliced(begin, end - begin));
    m_decoderLine.remove(0, begin);
    if (m_decoderLine.size() > longestDecoderReport)
        m_decoderLine.truncate(longestDecoderReport);
}

void JoinPipeline::takeReport(QByteArrayView line)
{
    const auto report = DecoderReport::parse(line);
    if (!report || m_failedInput)
        return;
    using Kind = DecoderReport::Kind;
    switch (report->kind) {
    case Kind::Length:
        m_lengthInHand = report->sampleFrames;
        return;
    case Kind::Tag:
    case Kind::Cover:
        addTag(m_tagsInHand, *report);
        return;
    case Kind::Loudness:
        m_joinedLoudness = report->loudness;
        return;
    case Kind::Decoded:
        m_decoded.append({m_inputs.value(inputInHand()), report->sampleFrames, std::exchange(m_tagsInHand, {})});
        m_framesDecoded += report->sampleFrames;
        m_lengthInHand = 0;
        tellProgress();
        return;
    default:
        m_failedInput = report;
        // Nothing after a failed input can be joined: the tools end now,
        // also when the decoder told it ahead and would go on with the
        // inputs before it. Not from within this reading of the decoder's
        // output, which ending it would read again.
        QTimer::singleShot(0, &m_decoder, [this] { kill(); });
        emit inputFailed();
    }
}

QString JoinPipeline::inputFailure() const
{
    if (!m_failedInput)
        return {};
    const qsizetype input = m_failedInput->refusedInput >= 0 ? m_failedInput->refusedInput : inputInHand();
    return failureReason(*m_failedInput, m_inputs.value(input));
}

void JoinPipeline::decoderFinished()
{
    readDecoderReports();
    noteEnded();
}

void JoinPipeline::encoderFinished()
{
    // sox ended before the audio did (it failed): the decoder has no reader.
    // A decoder that had ended by itself, its end not yet seen here, ends
    // well or with its own report, not killed. Its end is taken in here,
    // so that the run is not told as ended before it is known which ended
    // first.
    if (m_decoder.state() != QProcess::NotRunning) {
        const QSignalBlocker endTakenHere(m_decoder);
        ToolProcess::killNow(m_decoder);
        m_encoderEndedFirst = m_decoder.exitStatus() == QProcess::CrashExit;
        readDecoderReports();
    }
    noteEnded();
}

// Told once, when the last of the two has ended.
void JoinPipeline::noteEnded()
{
    if (isRunning() || m_toldEnded)
        return;
    m_toldEnded = true;
    reportFinished();
}

void JoinPipeline::tellProgress()
{
    if (m_followsProgress && !m_inputs.isEmpty())
        emit progress(progressNow());
}

// sox counts the seconds it has read of the joined audio. After the last
// input the progress is that input's, whole.
JoinProgress JoinPipeline::progressNow() const
{
    const auto seconds = [](qint64 frames) { return double(frames) / outputSampleRate; };
    JoinProgress now;
    now.secondsJoined = m_secondsJoined;
    if (inputInHand() < m_inputs.size()) {
        now.input = inputInHand();
        now.secondsBefore = seconds(m_framesDecoded);
        now.secondsInHand = seconds(m_lengthInHand);
    } else {
        now.input = inputInHand() - 1;
        now.secondsInHand = seconds(m_decoded.constLast().samples);
        now.secondsBefore = seconds(m_framesDecoded) - now.secondsInHand;
        now.secondsJoined = std::max(now.secondsJoined, seconds(m_framesDecoded));
    }
    if (now.secondsInHand > 0)
        now.inputDone = std::clamp((now.secondsJoined - now.secondsBefore) / now.secondsInHand, 0.0, 1.0);
    return now;
}

bool JoinPipeline::isRunning() const
{
    return m_encoding.isRunning() || m_decoder.state() != QProcess::NotRunning;
}

void JoinPipeline::kill()
{
    m_killed = true;
    if (m_decoder.state() != QProcess::NotRunning)
        ToolProcess::killNow(m_decoder);
    m_encoding.kill();
}

// The decoder took every input and ended well after the last: the two
// processes may end in either order then.
bool JoinPipeline::decoderGaveEverything() const
{
    return m_inputsEnded && endedWell(m_decoder) && inputInHand() == m_inputs.size();
}

// Why the decoder did not give every input; empty when it did.
QString JoinPipeline::decoderFailure() const
{
    const QString input = m_inputs.value(inputInHand());
    if (m_failedInput)
        return inputFailure();
    if (decoderGaveEverything())
        return {};
    if (m_decoder.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("The decoder stopped while it read \"%1\" (it crashed or was killed).").arg(input);
    if (input.isEmpty())
        return QStringLiteral("The decoder ended with exit code %1.").arg(m_decoder.exitCode());
    return QStringLiteral("The decoder ended with exit code %1 while it read \"%2\".")
        .arg(m_decoder.exitCode())
        .arg(input);
}

ToolResult JoinPipeline::result()
{
    if (m_stage == Stage::StartFailed) {
        ToolResult result;
        result.exitCode = ToolResult::noExitCode;
        result.errorOutput = m_startFailure;
        result.failure = m_startFailure;
        return result;
    }
    // sox stops reading, and still says nothing, when it cannot write.
    if (m_encoderEndedFirst || m_decoder.exitCode() == decoderExit::outputLost)
        m_encoding.noteWriterLostItsReader();
    ToolResult result = m_encoding.result();
    result.started = true;
    // A failing sox is the cause; the decoder then only lost its reader.
    m_failedAtAnInput = result.failure.isEmpty() && !decoderFailure().isEmpty();
    if (m_failedAtAnInput)
        result.failure = decoderFailure();
    return result;
}

} // namespace tessaloop
