/*
 * Runs the decoder program as a child process and takes its output apart. Input paths go in on
 * standard input, audio comes back on standard output, and report lines beginning with ok or fail
 * come back on standard error. The helpers below build, read and compare those results.
 */
#include "DecoderRun.h"

#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <cstring>

namespace tessaloop::testing {

namespace {

constexpr int runLimitMs = 240000;

} // namespace

DecoderRun runDecoder(const QStringList& paths, const DecoderLaunch& launch)
{
    QProcess process;
    if (launch.childSetup)
        process.setChildProcessModifier(launch.childSetup);
    process.start(QStringLiteral(TESSALOOP_DECODE_PROGRAM), launch.arguments);
    DecoderRun run;
    if (!process.waitForStarted())
        return run;
    QByteArray input;
    for (const QString& path : paths)
        input += QFile::encodeName(path) + '\0';
    process.write(input);
    process.closeWriteChannel();
    // True only if the decoder ended within 240 seconds and did not crash.
    run.finished = process.waitForFinished(runLimitMs) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.audio = process.readAllStandardOutput();
    run.lines = process.readAllStandardError().split('\n');
    if (!run.lines.isEmpty() && run.lines.last().isEmpty())
        run.lines.removeLast();
    for (const QByteArray& line : std::as_const(run.lines)) {
        if (line.startsWith("ok ") || line.startsWith("fail "))
            run.reports.append(line);
        else if (!line.isEmpty())
            run.details.append(line);
    }
    return run;
}

QByteArray okReport(qint64 frames)
{
    return "ok " + QByteArray::number(frames);
}

qint64 reportedFrames(const QByteArray& report)
{
    bool isNumber = false;
    // Gives -1 for a fail report or for a count that is not a number; for example, "ok 24000"
    // gives 24000.
    const qint64 frames = report.startsWith("ok ") ? report.mid(3).toLongLong(&isNumber) : -1;
    return isNumber ? frames : -1;
}

StereoSamples stereoSamples(const QByteArray& audio)
{
    StereoSamples samples;
    // Each frame takes eight bytes: two 32-bit samples, left then right, in the machine's byte
    // order. A tail shorter than eight bytes is dropped, so 20 bytes give 2 frames.
    const qsizetype frames = audio.size() / 8;
    samples.left.reserve(frames);
    samples.right.reserve(frames);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        qint32 pair[2];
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
    for (qsizetype at = 0; at + 4 <= audio.size(); at += 4) {
        qint32 ours = 0;
        qint32 theirs = 0;
        std::memcpy(&ours, audio.constData() + at, 4);
        std::memcpy(&theirs, reference.constData() + at, 4);
        // Widening to 64 bits before subtracting keeps the difference of two extreme 32-bit values
        // from overflowing.
        largest = std::max(largest, std::llabs(qint64(ours) - qint64(theirs)));
    }
    return largest;
}

} // namespace tessaloop::testing
