// Run by hand: build/bench/join_overhead [rounds]
// Joins 44.1 kHz stereo MP3s, encoded by LAME with its header as most MP3s
// are, three ways: through the join engine, through plain
// `sox --combine sequence` and through one-pass ffmpeg (concat filter and
// LAME). Prints the time of each and the median ratios engine / sox and
// engine / ffmpeg in wall-clock time (the figure that counts), and engine /
// sox in processor time of this program and its tools. A fourth join runs
// the program itself, "tessaloop --join", as a script would, and prints its
// median ratio to sox. Two lists: six three-minute files, and 200 files of
// one second (sound sets, audiobooks cut per chapter).
#include "AudioMakers.h"
#include "EngineJoin.h"
#include "Median.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tessaloop;

namespace {

// A list of files of one length.
struct Case {
    const char* label; // printed after the ratios; empty for the first case
    int inputCount;
    int inputSeconds;
    double soxTarget;
    double ffmpegTarget;
};

// Processor seconds used so far by this program and the tools it waited for.
double processorSeconds()
{
#ifdef Q_OS_UNIX
    auto seconds = [](int who) {
        rusage usage{};
        getrusage(who, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    return seconds(RUSAGE_SELF) + seconds(RUSAGE_CHILDREN);
#else
    return 0;
#endif
}

struct Timing {
    double wall = 0;
    double processor = 0;
};

// Times one join.
template <typename Join>
Timing timed(Join&& join)
{
    const double processorBefore = processorSeconds();
    QElapsedTimer clock;
    clock.start();
    join();
    return {clock.nsecsElapsed() / 1e9, processorSeconds() - processorBefore};
}

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    return tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

Timing engineJoin(const QStringList& files, const QString& outputFolder)
{
    bench::EngineJoin join(files, outputFolder);
    join.job.setEntryPause(std::chrono::milliseconds(0));
    const Timing timing = timed([&join] { join.job.start(); });
    join.complainUnlessDone();
    return timing;
}

Timing plainJoin(const QStringList& files, const QString& outputFolder)
{
    QStringList arguments{QStringLiteral("--combine"), QStringLiteral("sequence")};
    arguments << files << QStringLiteral("-c") << QStringLiteral("2") << QStringLiteral("-r")
              << QStringLiteral("48000") << QStringLiteral("-C") << QStringLiteral("128")
              << QDir(outputFolder).filePath(QStringLiteral("Raw.mp3"));
    return timed([&arguments] {
        if (!runTool(QStringLiteral("sox"), arguments))
            std::fprintf(stderr, "plain sox failed\n");
    });
}

Timing headlessJoin(const QStringList& files, const QString& outputFolder)
{
    const QStringList arguments = QStringList{QStringLiteral("--join"), QStringLiteral("--output"), outputFolder,
                                              QStringLiteral("--")}
                                  + files;
    return timed([&arguments] {
        if (!runTool(QStringLiteral(TESSALOOP_PROGRAM), arguments))
            std::fprintf(stderr, "tessaloop --join failed\n");
    });
}

Timing onePassFfmpegJoin(const QStringList& files, const QString& outputFolder)
{
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-y")};
    QString graph;
    for (qsizetype i = 0; i < files.size(); ++i) {
        arguments << QStringLiteral("-i") << QStringLiteral("file:") + files[i];
        graph += QStringLiteral("[%1:a]").arg(i);
    }
    graph += QStringLiteral("concat=n=%1:v=0:a=1,aresample=48000").arg(files.size());
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-ac") << QStringLiteral("2")
              << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << QStringLiteral("-b:a")
              << QStringLiteral("128k") << QDir(outputFolder).filePath(QStringLiteral("OnePass.mp3"));
    return timed([&arguments] {
        if (!runTool(QStringLiteral("ffmpeg"), arguments))
            std::fprintf(stderr, "one-pass ffmpeg failed\n");
    });
}

// Joins the list of one case in every way, rounds times, and prints the
// median ratios.
bool runCase(const Case& list, int rounds)
{
    QTemporaryDir folder;
    std::printf("making %d inputs of %d s...\n", list.inputCount, list.inputSeconds);
    std::fflush(stdout);
    const QStringList files = testing::makeToneFiles(folder.path(), list.inputCount, list.inputSeconds);
    if (files.isEmpty()) {
        std::fprintf(stderr, "cannot make the inputs with ffmpeg\n");
        return false;
    }
    std::vector<double> soxRatios;
    std::vector<double> ffmpegRatios;
    std::vector<double> processorRatios;
    std::vector<double> headlessRatios;
    for (int round = 1; round <= rounds; ++round) {
        // Rotate which goes first, so that caches favour none.
        Timing engine;
        Timing sox;
        Timing ffmpeg;
        Timing headless;
        const std::vector<std::function<void()>> joins{
            [&] { engine = engineJoin(files, folder.path()); },
            [&] { sox = plainJoin(files, folder.path()); },
            [&] { ffmpeg = onePassFfmpegJoin(files, folder.path()); },
            [&] { headless = headlessJoin(files, folder.path()); }};
        for (std::size_t i = 0; i < joins.size(); ++i)
            joins[(i + std::size_t(round)) % joins.size()]();
        soxRatios.push_back(engine.wall / sox.wall);
        ffmpegRatios.push_back(engine.wall / ffmpeg.wall);
        processorRatios.push_back(engine.processor / sox.processor);
        headlessRatios.push_back(headless.wall / sox.wall);
        std::printf("round %d: engine %.3f s (processor %.3f s), sox %.3f s (processor %.3f s), "
                    "ffmpeg %.3f s, tessaloop --join %.3f s\n",
                    round, engine.wall, engine.processor, sox.wall, sox.processor, ffmpeg.wall, headless.wall);
        std::fflush(stdout);
    }
    const QByteArray label = *list.label ? QByteArray(" (") + list.label + ")" : QByteArray();
    std::printf("median ratio engine/sox%s: %.4f (target at most %.2f)\n", label.constData(), bench::median(soxRatios),
                list.soxTarget);
    std::printf("median ratio engine/ffmpeg%s: %.4f (target at most %.2f)\n", label.constData(),
                bench::median(ffmpegRatios), list.ffmpegTarget);
    std::printf("median ratio of processor time engine/sox%s: %.4f\n", label.constData(), bench::median(processorRatios));
    std::printf("median ratio tessaloop --join/sox%s: %.4f (target at most %.2f)\n", label.constData(),
                bench::median(headlessRatios), list.soxTarget);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const Case cases[] = {
        {"", 6, 180, 0.75, 1.0},
        {"200 short files", 200, 1, 1.0, 1.2},
    };
    for (const Case& list : cases) {
        if (!runCase(list, rounds))
            return 1;
    }
    return 0;
}
