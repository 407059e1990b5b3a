// Run by hand: build/bench/bench_encode_stage [rounds] [encoders...]
// A long join three ways, on the same inputs, in one run: the whole
// "tessaloop --join --jobs 1", one sox for the whole, as a join has always
// encoded; "tessaloop --join --jobs N" with every core's sox at once, the
// pieces spliced into the file; and sox alone, over the audio the decoder
// made, read from a file (the encoder's own speed: the ceiling of one
// core). Beside them, two figures that bound what the joins can reach here:
// N sox at once, each over its own part of that audio with nothing else at
// work (what N encoders can do on this machine at best), and the decoder
// alone (the one process that every join waits for, and that shares the
// cores with the encoders). Two lists: one 20-minute 48 kHz MP3, and six 3-minute 44.1 kHz
// MP3s. Prints each round's times, the medians of the ratios to sox alone,
// the peak memory of the joining program (GNU time's maximum resident set:
// the decoded audio of the pieces in flight is held there), and checks
// that every join makes as many frames as the first.
// The machine's load is printed before each round: on a shared machine,
// figures taken under load say so.
#include "AudioMakers.h"
#include "Median.h"

#include "finish/Mp3Frames.h"
#include "tools/ToolArguments.h"
#include "tools/ToolProcess.h"
#include "tools/encode/SoxEncoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace tessaloop;

namespace {

const QString sox = QStringLiteral("sox");
const QString bitrate = QStringLiteral("128");

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    QString failure;
};

// The process's peak resident memory is counted afresh from here.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

QString loadNow()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(u' ', 0, 2) : QString();
}

void waitUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The decoder, set up as a join sets it up.
void setUpDecoder(QProcess& decoder)
{
    decoder.setProgram(QStringLiteral(TESSALOOP_DECODER));
    decoder.setArguments(decoderArguments(sox));
    decoder.setStandardErrorFile(QProcess::nullDevice());
    ToolProcess::prepare(decoder);
}

// Starts it with the inputs on its standard input.
void startDecoder(QProcess& decoder, const QStringList& inputs)
{
    decoder.start(QIODevice::WriteOnly);
    for (const QString& input : inputs)
        decoder.write(QFile::encodeName(input) + '\0');
    decoder.closeWriteChannel();
}

// "tessaloop --join --jobs encoders" into folder, timed by GNU time.
Run programJoin(const QStringList& inputs, int encoders, const QString& folder)
{
    QDir().mkpath(folder);
    const QString timing = QDir(folder).filePath(QStringLiteral("time.txt"));
    QProcess join;
    join.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }());
    join.setStandardOutputFile(QProcess::nullDevice());
    join.start(QStringLiteral("/usr/bin/time"),
               QStringList{QStringLiteral("-f"), QStringLiteral("%e %M"), QStringLiteral("-o"), timing,
                           QStringLiteral(TESSALOOP_PROGRAM), QStringLiteral("--join"), QStringLiteral("--quiet"),
                           QStringLiteral("--bitrate"), bitrate, QStringLiteral("--jobs"), QString::number(encoders),
                           QStringLiteral("--output"), folder, QStringLiteral("--")}
                   + inputs);
    join.waitForFinished(-1);
    if (join.exitStatus() != QProcess::NormalExit || join.exitCode() != 0)
        return {0, 0, QString::fromLocal8Bit(join.readAllStandardError()).trimmed()};
    QFile file(timing);
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0, QStringLiteral("no timing")};
    const QList<QByteArray> figures = file.readAll().trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble() / 1024, QString()};
}

// sox alone over the decoded audio in raw.
Run encoderAlone(const QString& raw, const QString& output)
{
    resetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    SoxEncoder encoder(sox, bitrate, output, false);
    encoder.process().setStandardInputFile(raw);
    if (!encoder.start())
        return {0, 0, encoder.result().failureReason()};
    waitUntil([&] { return !encoder.isRunning(); });
    const ToolResult result = encoder.result();
    return {clock.nsecsElapsed() / 1e9, peakMegabytes(), result.succeeded() ? QString() : result.failureReason()};
}

// encoders sox at once, each over its own part of the decoded audio in raw
// (sox's trim, which seeks in the file), and nothing else: what that many
// encoders can do on this machine at best, shared caches and all.
Run encodersAtOnce(const QString& raw, int encoders, const QString& folder)
{
    QDir().mkpath(folder);
    const qint64 samples = QFileInfo(raw).size() / 8;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> running;
    for (int part = 0; part < encoders; ++part) {
        const qint64 first = samples * part / encoders;
        const qint64 end = samples * (part + 1) / encoders;
        auto encoder = std::make_unique<QProcess>();
        encoder->setStandardOutputFile(QProcess::nullDevice());
        encoder->start(sox, {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                             QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("32"),
                             QStringLiteral("-L"), QStringLiteral("-r"), QStringLiteral("48000"),
                             QStringLiteral("-c"), QStringLiteral("2"), raw, QStringLiteral("-C"), bitrate,
                             QDir(folder).filePath(QStringLiteral("part%1.mp3").arg(part)), QStringLiteral("trim"),
                             QStringLiteral("%1s").arg(first), QStringLiteral("%1s").arg(end - first)});
        running.push_back(std::move(encoder));
    }
    for (const auto& encoder : running) {
        encoder->waitForFinished(-1);
        if (encoder->exitStatus() != QProcess::NormalExit || encoder->exitCode() != 0)
            return {0, 0, QString::fromLocal8Bit(encoder->readAllStandardError()).trimmed()};
    }
    return {clock.nsecsElapsed() / 1e9, 0, QString()};
}

// The decoder alone, its audio thrown away: the one process every join
// waits for, whatever the number of encoders.
Run decoderAlone(const QStringList& inputs)
{
    QElapsedTimer clock;
    clock.start();
    QProcess decoder;
    setUpDecoder(decoder);
    decoder.setStandardOutputFile(QProcess::nullDevice());
    startDecoder(decoder, inputs);
    decoder.waitForFinished(-1);
    if (decoder.exitStatus() != QProcess::NormalExit || decoder.exitCode() != 0)
        return {0, 0, QStringLiteral("the decoder failed")};
    return {clock.nsecsElapsed() / 1e9, 0, QString()};
}

bool decodeOnce(const QStringList& inputs, const QString& raw)
{
    QProcess decoder;
    setUpDecoder(decoder);
    decoder.setStandardOutputFile(raw);
    startDecoder(decoder, inputs);
    decoder.waitForFinished(-1);
    return decoder.exitStatus() == QProcess::NormalExit && decoder.exitCode() == 0;
}

// The MPEG frames of an MP3 file after its ID3v2 tag, its Info frame
// counted as one.
qint64 framesOf(const QByteArray& file)
{
    qsizetype at = 0;
    if (file.startsWith("ID3") && file.size() >= 10) {
        const auto byte = [&](int index) { return qsizetype(file[index] & 0x7f); };
        at = 10 + (byte(6) << 21 | byte(7) << 14 | byte(8) << 7 | byte(9));
    }
    return scanMp3Frames(QByteArrayView(file).sliced(std::min(at, file.size()))).frameCount;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Case {
    const char* label;
    std::function<QStringList(const QString& folder)> make;
};

bool runCase(const Case& list, int rounds, const std::vector<int>& encoderCounts)
{
    QTemporaryDir folder;
    std::printf("\n%s: making the inputs...\n", list.label);
    std::fflush(stdout);
    const QStringList inputs = list.make(folder.path());
    const QString raw = folder.filePath(QStringLiteral("decoded.raw"));
    if (inputs.isEmpty() || !decodeOnce(inputs, raw)) {
        std::fprintf(stderr, "cannot make or decode the inputs\n");
        return false;
    }
    const double audioSeconds = double(QFileInfo(raw).size()) / (48000 * 8);
    std::printf("%.0f s of audio, %d rounds\n", audioSeconds, rounds);

    const QString alonePath = folder.filePath(QStringLiteral("alone.mp3"));
    const int mostEncoders = *std::max_element(encoderCounts.begin(), encoderCounts.end());
    std::map<int, std::vector<double>> ratios;
    std::map<int, double> peaks;
    std::vector<double> aloneSeconds;
    std::vector<double> atOnceRatios;
    std::vector<double> decoderRatios;
    for (int round = 1; round <= rounds; ++round) {
        std::map<int, Run> joins;
        Run alone;
        Run atOnce;
        Run decoder;
        std::vector<std::function<void()>> ways{
            [&] { alone = encoderAlone(raw, alonePath); },
            [&] { atOnce = encodersAtOnce(raw, mostEncoders, folder.filePath(QStringLiteral("parts"))); },
            [&] { decoder = decoderAlone(inputs); }};
        for (const int encoders : encoderCounts)
            ways.push_back([&, encoders] {
                joins[encoders] = programJoin(inputs, encoders, folder.filePath(QString::number(encoders)));
            });
        std::printf("round %d (load %s):", round, qPrintable(loadNow()));
        // Rotated, so that no way always comes first or after another.
        for (std::size_t i = 0; i < ways.size(); ++i)
            ways[(i + std::size_t(round)) % ways.size()]();
        if (!alone.failure.isEmpty()) {
            std::fprintf(stderr, "\nsox alone failed: %s\n", qPrintable(alone.failure));
            return false;
        }
        for (const Run* reference : {&atOnce, &decoder}) {
            if (!reference->failure.isEmpty()) {
                std::fprintf(stderr, "\n%s\n", qPrintable(reference->failure));
                return false;
            }
        }
        aloneSeconds.push_back(alone.seconds);
        atOnceRatios.push_back(atOnce.seconds / alone.seconds);
        decoderRatios.push_back(decoder.seconds / alone.seconds);
        std::printf(" sox alone %.2f s, %d sox at once %.2f s, decoder alone %.2f s", alone.seconds, mostEncoders,
                    atOnce.seconds, decoder.seconds);
        for (const auto& [encoders, run] : joins) {
            if (!run.failure.isEmpty()) {
                std::fprintf(stderr, "\nthe join with %d encoders failed: %s\n", encoders, qPrintable(run.failure));
                return false;
            }
            ratios[encoders].push_back(run.seconds / alone.seconds);
            peaks[encoders] = std::max(peaks[encoders], run.peakMegabytes);
            std::printf(", %d encoder%s %.2f s", encoders, encoders > 1 ? "s" : "", run.seconds);
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    // The joins' frames against one encoder's join, whose finishing is the same.
    const auto joinedFrames = [&](int encoders) {
        return framesOf(contentsOf(folder.filePath(QStringLiteral("%1/Joined.mp3").arg(encoders))));
    };
    const qint64 frames = joinedFrames(encoderCounts.front());
    std::printf("%s: sox alone, median %.2f s\n", list.label, bench::median(aloneSeconds));
    std::printf("%s: %d sox at once, each on 1/%d of the audio, nothing else / sox alone, median %.3f\n", list.label,
                mostEncoders, mostEncoders, bench::median(atOnceRatios));
    std::printf("%s: the decoder alone / sox alone, median %.3f\n", list.label, bench::median(decoderRatios));
    for (const auto& [encoders, values] : ratios) {
        const qint64 made = joinedFrames(encoders);
        const QByteArray check = made == frames ? QStringLiteral("%1 frames").arg(made).toUtf8()
                                                : QStringLiteral("%1 FRAMES, NOT %2").arg(made).arg(frames).toUtf8();
        std::printf("%s: %d encoder%s / sox alone, median %.3f (min %.3f, max %.3f); peak memory %.0f MB; %s\n",
                    list.label, encoders, encoders > 1 ? "s" : "", bench::median(values),
                    *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()),
                    peaks[encoders], check.constData());
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    std::vector<int> encoderCounts;
    for (int i = 2; i < argc; ++i)
        encoderCounts.push_back(std::max(1, QString::fromLocal8Bit(argv[i]).toInt()));
    if (encoderCounts.empty())
        encoderCounts = {1, std::max(2, QThread::idealThreadCount())};
    std::printf("%d cores; encoders:", QThread::idealThreadCount());
    for (const int encoders : encoderCounts)
        std::printf(" %d", encoders);
    std::printf("\n");

    const Case cases[] = {
        {"one 20-minute 48 kHz input",
         [](const QString& folder) {
             const QString path = QDir(folder).filePath(QStringLiteral("long.mp3"));
             // Pink noise under a chord: neither silence nor a pure tone, which
             // LAME encodes faster than music.
             const QString graph = QStringLiteral(
                 "anoisesrc=color=pink:amplitude=0.08:duration=1200:sample_rate=48000:seed=3[noise];"
                 "sine=frequency=220:duration=1200:sample_rate=48000[a];"
                 "sine=frequency=277:duration=1200:sample_rate=48000[b];"
                 "[noise][a][b]amix=inputs=3");
             return testing::makeMp3(path, graph, 2, 192) ? QStringList{path} : QStringList();
         }},
        {"six 3-minute 44.1 kHz inputs",
         [](const QString& folder) { return testing::makeToneFiles(folder, 6, 180); }},
    };
    for (const Case& list : cases) {
        if (!runCase(list, rounds, encoderCounts))
            return 1;
    }
    return 0;
}
