/*
 * Runs the built decoder the way a join does, with NUL-ended paths on standard input, and sorts
 * its standard error into report and detail lines. runDecoder runs it to the end through
 * runProgram. HeldBackDecoder instead gives the child a pipe as its standard output and reads
 * nothing from it until finish(), so a test can wait for reports with waitForLine while the audio
 * backs up. The remaining helpers read the output as s32 stereo, eight bytes per frame with left
 * before right.
 */
#include "DecoderRun.h"

#include "ToolRunner.h"
#include "tools/DecoderReports.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <utility>
#include <unistd.h>

namespace tessaloop::testing {

namespace {

constexpr int runLimitMs = 240000; // for the held-back decoder only
// Bounds the whole of one waitForLine call, in milliseconds.
constexpr int lineLimitMs = 30000;

// Each path goes in the local file-name encoding followed by one NUL; an empty list gives empty
// input.
QByteArray pathList(const QStringList& paths)
{
    QByteArray input;
    for (const QString& path : paths)
        input += QFile::encodeName(path) + '\0';
    return input;
}

// Both lists are rebuilt from lines on every call, so sorting again adds no duplicates; empty
// lines go to neither list.
void sortLines(DecoderRun& run)
{
    run.reports.clear();
    run.details.clear();
    for (const QByteArray& line : std::as_const(run.lines)) {
        if (line.startsWith("ok ") || line.startsWith("fail "))
            run.reports.append(line);
        else if (!line.isEmpty())
            run.details.append(line);
    }
}

} // namespace

DecoderRun runDecoder(const QStringList& paths, const DecoderLaunch& launch)
{
    const ToolRun ran = runProgram(QStringLiteral(TESSALOOP_DECODER), launch.arguments,
                                   {.input = pathList(paths), .childSetup = launch.childSetup});
    DecoderRun run;
    run.finished = ran.finished;
    run.exitCode = ran.exitCode;
    run.audio = ran.output;
    // Text that ends in '\n' splits into a trailing empty part, which is dropped: "ok 5\nfail x\n"
    // gives three parts and then two lines.
    run.lines = ran.errors.split('\n');
    if (!run.lines.isEmpty() && run.lines.last().isEmpty())
        run.lines.removeLast();
    sortLines(run);
    return run;
}

std::optional<DecodedForJoin> decodeAsAJoin(const QStringList& paths)
{
    const DecoderRun run = runDecoder(paths);
    if (!run.finished || run.exitCode != 0)
        return std::nullopt;
    DecodedForJoin decoded{{run.audio}, {}};
    InputTags tags;
    // Length reports are skipped and other non-ending reports add to tags. Each ending report
    // closes one input, paired with the next path by count; the tags are moved out so the next
    // input starts with none, and an ending report past the last path gets an empty path.
    for (const QByteArray& line : run.lines) {
        const std::optional<DecoderReport> report = DecoderReport::parse(line);
        if (!report || report->kind == DecoderReport::Kind::Length)
            continue;
        if (!report->ends())
            addTag(tags, *report);
        else
            decoded.inputs.append({paths.value(decoded.inputs.size()), report->sampleFrames, std::exchange(tags, {})});
    }
    return decoded;
}

bool provideDecoder(const QString& folder)
{
    return QDir().mkpath(folder)
           && QFile::link(QStringLiteral(TESSALOOP_DECODER), QDir(folder).filePath(QStringLiteral("tessaloop-decode")));
}

QString testBinaryDir()
{
    return QCoreApplication::applicationDirPath();
}

HeldBackDecoder::HeldBackDecoder(const QStringList& paths, const DecoderLaunch& launch)
{
    // With O_CLOEXEC neither pipe end survives the child's exec; the dup2 copy made in the child
    // lacks that flag and becomes its standard output.
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    // When the pipe cannot be made, m_audio stays -1 and no process is started.
    m_audio = ends[0];
    const int writeEnd = ends[1];
    m_process.setChildProcessModifier([writeEnd, setup = launch.childSetup] {
        ::dup2(writeEnd, STDOUT_FILENO);
        if (setup)
            setup();
    });
    m_process.start(QStringLiteral(TESSALOOP_DECODER), launch.arguments);
    ::close(writeEnd);
    if (!m_process.waitForStarted())
        return;
    m_process.write(pathList(paths));
    m_process.closeWriteChannel();
}

HeldBackDecoder::~HeldBackDecoder()
{
    // Killing first keeps destruction from waiting on a decoder that is blocked writing to the
    // full pipe.
    m_process.kill();
    m_process.waitForFinished();
    if (m_audio >= 0)
        ::close(m_audio);
}

QByteArrayList HeldBackDecoder::linesSoFar() const
{
    QByteArrayList lines = m_errors.split('\n');
    // After the final '\n', split always leaves one more part, either a partial line or empty.
    lines.removeLast(); // not a whole line yet, or empty
    return lines;
}

QByteArray HeldBackDecoder::waitForLine(const QByteArray& prefix)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < lineLimitMs) {
        for (const QByteArray& line : linesSoFar()) {
            if (line.startsWith(prefix))
                return line;
        }
        // Polls in steps of 100 ms and stops early once the process has ended with nothing left to
        // read; new bytes are added to m_errors and every line is scanned again from the start.
        if (!m_process.waitForReadyRead(100) && m_process.state() == QProcess::NotRunning)
            break;
        m_errors += m_process.readAllStandardError();
    }
    return {};
}

DecoderRun HeldBackDecoder::finish()
{
    char buffer[65536];
    // End of file comes only once every copy of the write end is closed; a read interrupted by a
    // signal is retried, and any other error ends the loop.
    for (ssize_t count; (count = ::read(m_audio, buffer, sizeof buffer)) != 0;) {
        if (count > 0)
            m_run.audio.append(buffer, count);
        else if (errno != EINTR)
            break;
    }
    // A crash or a time-out leaves finished false.
    m_run.finished = m_process.waitForFinished(runLimitMs) && m_process.exitStatus() == QProcess::NormalExit;
    m_run.exitCode = m_process.exitCode();
    m_errors += m_process.readAllStandardError();
    m_run.lines = m_errors.split('\n');
    if (m_run.lines.last().isEmpty())
        m_run.lines.removeLast();
    sortLines(m_run);
    return m_run;
}

QByteArray okReport(qint64 frames)
{
    return "ok " + QByteArray::number(frames);
}

qint64 reportedFrames(const QByteArray& report)
{
    bool isNumber = false;
    // "ok 480" gives 480; "fail ..." or "ok x" gives -1.
    const qint64 frames = report.startsWith("ok ") ? report.mid(3).toLongLong(&isNumber) : -1;
    return isNumber ? frames : -1;
}

StereoSamples stereoSamples(const QByteArray& audio)
{
    StereoSamples samples;
    // Only whole eight-byte frames count, so trailing bytes of a partial frame are ignored.
    const qsizetype frames = audio.size() / 8;
    samples.left.reserve(frames);
    samples.right.reserve(frames);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        qint32 pair[2];
        // memcpy avoids unaligned reads; the samples are taken in the machine's byte order.
        std::memcpy(pair, audio.constData() + frame * 8, sizeof pair);
        samples.left.append(pair[0]);
        samples.right.append(pair[1]);
    }
    return samples;
}

qint64 largestDifference(const QByteArray& audio, const QByteArray& reference)
{
    if (audio.size() != reference.size())
        return -1;
    qint64 largest = 0;
    // Each four-byte sample is compared as signed 32 bits and the difference is widened first, so
    // INT32_MAX against INT32_MIN gives 4294967295 without overflow.
    for (qsizetype at = 0; at + 4 <= audio.size(); at += 4) {
        qint32 ours = 0;
        qint32 theirs = 0;
        std::memcpy(&ours, audio.constData() + at, 4);
        std::memcpy(&theirs, reference.constData() + at, 4);
        largest = std::max(largest, std::llabs(qint64(ours) - qint64(theirs)));
    }
    return largest;
}

} // namespace tessaloop::testing
