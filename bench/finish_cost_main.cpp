// Run by hand: build/bench/bench_finish_cost [rounds]
// Encodes one hour of audio (pink noise under a tone, fed by ffmpeg as a
// join's decoder feeds it) with the join's sox command line at 128 kbps,
// once, then finishes it as the joined file of 2,000 tagged inputs, the
// first with a 3 MB cover, a few times. Prints the encode's time, the best
// finishing time and finishing / join in per cent (goal: at most 2 %).
// Page cache: the finishing step reads what sox has just written, as it
// does after a real join.

#include "TagBytes.h"
#include "TaggedInputs.h"

#include "finish/DiskSync.h"
#include "finish/FinishJoinedFile.h"
#include "tools/ToolArguments.h"
#include "tools/encode/SoxEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tessaloop;

namespace {

constexpr int hourSeconds = 3600;
constexpr int inputCount = 2000;
constexpr qint64 samplesPerInput = qint64(hourSeconds) * outputSampleRate / inputCount;

// Seconds that ffmpeg | sox take for the hour; negative when they fail.
double encodeOneHour(const QString& mp3Path)
{
    QProcess decoder;
    QProcess encoder;
    decoder.setStandardOutputProcess(&encoder);
    const QString noiseUnderTone = QStringLiteral("anoisesrc=color=pink:amplitude=0.2:sample_rate=48000:duration=%1,"
                                                  "volume=0.8[noise];sine=frequency=330:sample_rate=48000[tone];"
                                                  "[noise][tone]amix=inputs=2:duration=first")
                                       .arg(hourSeconds);
    QElapsedTimer clock;
    clock.start();
    encoder.start(QStringLiteral("sox"), encoderArguments(QStringLiteral("128"), mp3Path));
    decoder.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-filter_complex"),
                   noiseUnderTone, QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
                   QStringLiteral("s32le"), QStringLiteral("-")});
    const bool ran = decoder.waitForFinished(-1) && encoder.waitForFinished(-1) && decoder.exitCode() == 0
                     && encoder.exitCode() == 0;
    return ran ? clock.nsecsElapsed() / 1e9 : -1;
}

// The 2,000 inputs: copies of one tagged file, the first with the cover.
QList<JoinedInput> makeInputs(const QDir& folder)
{
    const QString tone = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.2");
    const QMap<QString, QString> fields{{QStringLiteral("TITLE"), QStringLiteral("A track")},
                                        {QStringLiteral("ARTIST"), QStringLiteral("An artist")},
                                        {QStringLiteral("ALBUM"), QStringLiteral("An album")},
                                        {QStringLiteral("DATE"), QStringLiteral("2024")}};
    const QString first = folder.filePath(QStringLiteral("input 0000.mp3"));
    const QString others = folder.filePath(QStringLiteral("tagged.mp3"));
    if (!testing::makeTaggedFile(first, tone, testing::TagFormat::Id3v23,
                                 {fields, {{.data = testing::pictureBytes(3 * 1024 * 1024, 1)}}})
        || !testing::makeTaggedFile(others, tone, testing::TagFormat::Id3v23, {fields}))
        return {};
    QList<JoinedInput> inputs{{first, samplesPerInput}};
    for (int index = 1; index < inputCount; ++index) {
        const QString copy = folder.filePath(QStringLiteral("input %1.mp3").arg(index, 4, 10, QLatin1Char('0')));
        QFile::copy(others, copy);
        inputs.append({copy, samplesPerInput});
    }
    return inputs;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QTemporaryDir folder;
    const QList<JoinedInput> inputs = makeInputs(QDir(folder.path()));
    const QString encoded = folder.filePath(QStringLiteral(".Joined-partial.mp3"));
    std::printf("encoding one hour with sox at 128 kbps ...\n");
    std::fflush(stdout);
    const double joinSeconds = encodeOneHour(encoded);
    if (inputs.isEmpty() || joinSeconds < 0) {
        std::fprintf(stderr, "cannot make the inputs or the hour of audio\n");
        return 1;
    }

    double bestSeconds = 1e12;
    for (int round = 0; round < rounds; ++round) {
        // Finishing works in place: each round on a fresh copy.
        const QString finished = folder.filePath(QStringLiteral("Joined %1.mp3").arg(round));
        QFile::copy(encoded, finished);
        QElapsedTimer clock;
        clock.start();
        // With the flush to the disk that the join does before the rename.
        QString reason = finishJoinedFile(finished, inputs);
        if (reason.isEmpty())
            reason = syncFileToDisk(finished);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "finishing failed: %s\n", qPrintable(reason));
            return 1;
        }
        bestSeconds = std::min(bestSeconds, seconds);
        QFile::remove(finished);
    }
    std::printf("join (ffmpeg | sox, one hour):            %8.2f s\n", joinSeconds);
    std::printf("finishing (Info frame, tag, %d chapters, 3 MB cover), best of %d: %8.3f s\n", inputCount,
                rounds, bestSeconds);
    std::printf("finishing / join:                         %8.2f %% (goal: at most 2 %%)\n",
                100 * bestSeconds / joinSeconds);
    return 0;
}
