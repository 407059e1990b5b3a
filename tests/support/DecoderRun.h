#pragma once

#include "ReferenceDecode.h"
#include "tools/JoinedInput.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaloop::testing {

// The built decoder (tessaloop-decode), run as a join runs it.

// What one run of tessaloop-decode gave back.
struct DecoderRun {
    bool finished = false; // exited by itself (no crash, no time-out)
    int exitCode = -1;
    QByteArray audio;      // standard output
    QByteArrayList reports; // the lines that end each input's report: "ok ..." or "fail ..."
    QByteArrayList details; // the other lines: lengths and tags
    QByteArrayList lines;   // all of standard error, line by line

    qint64 frames() const { return audio.size() / 8; }
};

struct DecoderLaunch {
    QStringList arguments;
    // Runs in the child before the program starts (limits, for one).
    std::function<void()> childSetup = {};
};

// Runs the built program with the paths on its standard input, each ended
// by a NUL byte, as the join hands them over.
DecoderRun runDecoder(const QStringList& paths, const DecoderLaunch& launch = {});

// The built program with its audio held back: its standard output is a
// pipe that nobody reads until finish(), so that it stays at the first
// input that fills the pipe while its reports go on.
class HeldBackDecoder {
public:
    HeldBackDecoder(const QStringList& paths, const DecoderLaunch& launch = {});
    ~HeldBackDecoder();

    // The first report line that starts with prefix, waiting for it; empty
    // when it did not come within the limit.
    QByteArray waitForLine(const QByteArray& prefix);
    // The whole lines of standard error so far.
    QByteArrayList linesSoFar() const;

    // Reads all the audio and waits for the program's end.
    DecoderRun finish();

private:
    QProcess m_process;
    int m_audio = -1; // the read end of the held-back pipe
    QByteArray m_errors;
    DecoderRun m_run;
};

// What a join's decoder makes of files, in list order: their audio, and
// each file as the finishing takes it, with its length and tags as the join
// reads the decoder's reports. Nothing when the decoder fails.
struct DecodedForJoin {
    Pcm pcm;
    QList<JoinedInput> inputs;
};
std::optional<DecodedForJoin> decodeAsAJoin(const QStringList& paths);

// Puts the built decoder into folder, where a join whose program folder it
// is finds it.
bool provideDecoder(const QString& folder);

// Path of a test's helper program or data, next to the test binary.
QString testBinaryDir();

// "ok <n>" for n sample frames.
QByteArray okReport(qint64 frames);

// The count of an "ok <n>" report, or -1.
qint64 reportedFrames(const QByteArray& report);

// Interleaved stereo 32-bit samples, as the program writes them.
struct StereoSamples {
    QList<qint32> left;
    QList<qint32> right;
};
StereoSamples stereoSamples(const QByteArray& audio);

// The largest difference between two equally long runs of samples; -1 when
// their lengths differ.
qint64 largestDifference(const QByteArray& audio, const QByteArray& reference);

} // namespace tessaloop::testing
