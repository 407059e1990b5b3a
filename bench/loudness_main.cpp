// Run by hand: build/bench/bench_loudness [rounds]
// Joins six three-minute MP3s (LAME, with its header) three ways, in
// rotating order, through the window's own join without its pauses: as it
// is, with a decoder that measures nothing (the join without ReplayGain),
// and with every file brought to -16 LUFS (tessaloop --join --level).
// Prints each round's times, the median cost of the ReplayGain measurement
// in per cent of the join (target at most 2 %) and the median ratio of the
// levelled join to the join as it is (target at most 1.15).
#include "AudioMakers.h"
#include "EngineJoin.h"
#include "Median.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace tessaloop;

namespace {

constexpr int inputCount = 6;
constexpr int inputSeconds = 180;

double joinSeconds(const QStringList& files, const QString& outputFolder, const QString& programFolder,
                   std::optional<double> level)
{
    bench::EngineJoin join(files, outputFolder, programFolder);
    join.job.setEntryPause(std::chrono::milliseconds(0));
    join.job.setOptions({.level = level});
    return join.timedRun();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir folder;
    const QString programFolder = QFileInfo(QStringLiteral(TESSALOOP_PROGRAM)).absolutePath();
    const QString unmeteredFolder = folder.filePath(QStringLiteral("unmetered"));
    if (!QDir().mkpath(unmeteredFolder)
        || !QFile::copy(QStringLiteral(UNMETERED_DECODER), QDir(unmeteredFolder).filePath(QStringLiteral("tessaloop-decode")))) {
        std::fprintf(stderr, "cannot put the unmetered decoder in place\n");
        return 1;
    }
    std::printf("making %d inputs of %d s...\n", inputCount, inputSeconds);
    std::fflush(stdout);
    const QStringList files = testing::makeToneFiles(folder.path(), inputCount, inputSeconds);
    if (files.isEmpty()) {
        std::fprintf(stderr, "cannot make the inputs with ffmpeg\n");
        return 1;
    }
    std::vector<double> measuringCosts;
    std::vector<double> levelRatios;
    for (int round = 1; round <= rounds; ++round) {
        double plain = 0;
        double unmetered = 0;
        double levelled = 0;
        const std::vector<std::function<void()>> joins{
            [&] { plain = joinSeconds(files, folder.path(), programFolder, std::nullopt); },
            [&] { unmetered = joinSeconds(files, folder.path(), unmeteredFolder, std::nullopt); },
            [&] { levelled = joinSeconds(files, folder.path(), programFolder, -16.0); }};
        for (std::size_t i = 0; i < joins.size(); ++i)
            joins[(i + std::size_t(round)) % joins.size()]();
        measuringCosts.push_back((plain - unmetered) / plain * 100);
        levelRatios.push_back(levelled / plain);
        std::printf("round %d: join %.3f s, without ReplayGain %.3f s, levelled %.3f s\n", round, plain, unmetered,
                    levelled);
        std::fflush(stdout);
    }
    std::printf("median cost of the ReplayGain measurement: %.2f %% of the join (target at most 2 %%)\n",
                bench::median(measuringCosts));
    std::printf("median ratio levelled/join: %.4f (target at most 1.15)\n", bench::median(levelRatios));
    return 0;
}
