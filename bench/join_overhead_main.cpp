// Run by hand: build/bench/join_overhead [rounds]
// Prints the time of each join and the median ratio engine / plain sox, in
// wall-clock time (the figure that counts) and in processor time of this
// program and its tools (which a busy machine disturbs less).
#include "FakeJoinControls.h"
#include "ScriptedDialogs.h"
#include "join/JoinJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaloop;

namespace {

constexpr int inputCount = 10;
constexpr int inputSeconds = 180;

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

bool runSox(const QStringList& arguments)
{
    QProcess sox;
    sox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sox.start(QStringLiteral("sox"), arguments);
    return sox.waitForFinished(-1) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0;
}

QStringList makeInputs(const QDir& folder)
{
    QStringList files;
    for (int i = 1; i <= inputCount; ++i) {
        const QString file = folder.filePath(QStringLiteral("input %1.mp3").arg(i));
        if (!runSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                     QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-C"),
                     QStringLiteral("128"), file, QStringLiteral("synth"),
                     QString::number(inputSeconds), QStringLiteral("sine"),
                     QString::number(200 + 50 * i)}))
            return {};
        files << file;
    }
    return files;
}

Timing engineJoin(const QStringList& files, const QString& outputFolder)
{
    testing::FakeJoinControls controls;
    controls.files = files;
    controls.outputFolder = outputFolder;
    testing::ScriptedDialogs dialogs;
    JoinJob job(controls, dialogs, QCoreApplication::applicationDirPath());
    job.setEntryPause(std::chrono::milliseconds(0));
    const Timing timing = timed([&job] { job.start(); });
    if (dialogs.messageTexts() != QStringList{QStringLiteral("Done.")})
        std::fprintf(stderr, "engine join said: %s\n", qPrintable(dialogs.messageTexts().join(u'|')));
    return timing;
}

Timing plainJoin(const QStringList& files, const QString& outputFolder)
{
    QStringList arguments{QStringLiteral("--combine"), QStringLiteral("sequence")};
    arguments << files << QStringLiteral("-c") << QStringLiteral("2") << QStringLiteral("-r")
              << QStringLiteral("48000") << QStringLiteral("-C") << QStringLiteral("128")
              << QDir(outputFolder).filePath(QStringLiteral("Raw.mp3"));
    return timed([&arguments] {
        if (!runSox(arguments))
            std::fprintf(stderr, "plain sox failed\n");
    });
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir folder;
    std::printf("making %d inputs of %d s...\n", inputCount, inputSeconds);
    std::fflush(stdout);
    const QStringList files = makeInputs(QDir(folder.path()));
    if (files.isEmpty()) {
        std::fprintf(stderr, "cannot make the inputs with sox\n");
        return 1;
    }
    std::vector<double> wallRatios;
    std::vector<double> processorRatios;
    for (int round = 1; round <= rounds; ++round) {
        // Alternate which goes first, so that caches favour neither.
        Timing engine;
        Timing plain;
        if (round % 2) {
            engine = engineJoin(files, folder.path());
            plain = plainJoin(files, folder.path());
        } else {
            plain = plainJoin(files, folder.path());
            engine = engineJoin(files, folder.path());
        }
        wallRatios.push_back(engine.wall / plain.wall);
        processorRatios.push_back(engine.processor / plain.processor);
        std::printf("round %d: engine %.3f s (processor %.3f s), sox %.3f s (processor %.3f s), "
                    "ratio %.4f\n",
                    round, engine.wall, engine.processor, plain.wall, plain.processor,
                    wallRatios.back());
        std::fflush(stdout);
    }
    std::printf("median ratio engine/sox: %.4f (target at most 1.03)\n", median(wallRatios));
    std::printf("median ratio of processor time engine/sox: %.4f\n", median(processorRatios));
    return 0;
}
