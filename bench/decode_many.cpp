// Run by hand: build/bench/bench_decode_many [rounds]
// Decodes 200 one-second MP3s (LAME, with its header) into raw 48 kHz stereo
// two ways: one tessaloop-decode process for the whole list, and one ffmpeg
// process per file with the join's decoding arguments of today. Prints the
// wall-clock time of each, round by round, and their means and ratio; then
// both times for one input behind 30,000 small ID3v2 frames (FFmpeg's own
// reader of them takes time that grows with the square of their count).
#include "AudioMakers.h"
#include "ReferenceDecode.h"
#include "TagBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tessaloop;

namespace {

constexpr int inputCount = 200;

// Runs a program to its end with its audio thrown away; false unless it
// exits 0.
bool runDiscardingAudio(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double secondsOf(const std::function<bool()>& run, bool& ok)
{
    QElapsedTimer clock;
    clock.start();
    ok = run() && ok;
    return clock.nsecsElapsed() / 1e9;
}

double oneDecoder(const QStringList& files, bool& ok)
{
    QByteArray paths;
    for (const QString& file : files)
        paths += QFile::encodeName(file) + '\0';
    return secondsOf([&] { return runDiscardingAudio(QStringLiteral(TESSALOOP_DECODE_PROGRAM), {}, paths); }, ok);
}

double ffmpegPerFile(const QStringList& files, bool& ok)
{
    return secondsOf(
        [&] {
            return std::all_of(files.cbegin(), files.cend(), [](const QString& file) {
                return runDiscardingAudio(QStringLiteral("ffmpeg"), testing::ffmpegDecodeArguments(file));
            });
        },
        ok);
}

// The first input behind an ID3v2.3 tag of frameCount frames, each of a
// name of its own.
QString behindManyFrames(const QString& input, const QString& folder, int frameCount)
{
    QFile original(input);
    QFile tagged(QDir(folder).filePath(QStringLiteral("many frames.mp3")));
    if (!original.open(QIODevice::ReadOnly) || !tagged.open(QIODevice::WriteOnly))
        return {};
    tagged.write(testing::id3v2TagOfFrames(frameCount) + original.readAll());
    return tagged.fileName();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QTemporaryDir folder;
    std::printf("making %d one-second inputs...\n", inputCount);
    std::fflush(stdout);
    const QStringList files = testing::makeToneFiles(folder.path(), inputCount, 1);
    if (files.isEmpty()) {
        std::fprintf(stderr, "cannot make the inputs with ffmpeg\n");
        return 1;
    }
    double decoderTotal = 0;
    double ffmpegTotal = 0;
    for (int round = 1; round <= rounds; ++round) {
        bool ok = true;
        // Alternate which goes first, so that caches favour neither.
        const bool decoderFirst = round % 2 == 1;
        const double first = decoderFirst ? oneDecoder(files, ok) : ffmpegPerFile(files, ok);
        const double second = decoderFirst ? ffmpegPerFile(files, ok) : oneDecoder(files, ok);
        const double decoder = decoderFirst ? first : second;
        const double ffmpeg = decoderFirst ? second : first;
        if (!ok)
            std::fprintf(stderr, "a decoding run failed\n");
        decoderTotal += decoder;
        ffmpegTotal += ffmpeg;
        std::printf("round %d: one tessaloop-decode %.3f s, %d ffmpeg processes %.3f s\n", round, decoder,
                    inputCount, ffmpeg);
        std::fflush(stdout);
    }
    std::printf("%d files, mean of %d rounds: one tessaloop-decode %.3f s, one ffmpeg per file %.3f s "
                "(ratio %.4f)\n",
                inputCount, rounds, decoderTotal / rounds, ffmpegTotal / rounds, decoderTotal / ffmpegTotal);

    constexpr int frameCount = 30000;
    const QStringList tagged{behindManyFrames(files.first(), folder.path(), frameCount)};
    bool ok = !tagged.first().isEmpty();
    const double decoder = oneDecoder(tagged, ok);
    const double ffmpeg = ffmpegPerFile(tagged, ok);
    if (!ok)
        std::fprintf(stderr, "a decoding run of the input behind many frames failed\n");
    std::printf("one input behind %d ID3v2 frames: tessaloop-decode %.3f s, ffmpeg %.3f s\n", frameCount, decoder,
                ffmpeg);
    return 0;
}
