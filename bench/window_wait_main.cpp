// Run by hand: build/bench/window_wait
// How long a join keeps the user waiting in the window, from "Start
// Joining" to the message: the window's own join (its one-second pause per
// file included) on the list of files, against the goal of the larger of
// those pauses (N seconds) and the join without a window of the same files,
// plus 1.5 s. Two lists: 20 files of one second, 4 files of one minute.
#include "AudioMakers.h"
#include "EngineJoin.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tessaloop;

namespace {

struct Case {
    int inputCount;
    int inputSeconds;
};

// The join the window runs, with its pause per file.
double windowSeconds(const QStringList& files, const QString& outputFolder)
{
    bench::EngineJoin join(files, outputFolder);
    return join.timedRun();
}

double headlessSeconds(const QStringList& files, const QString& outputFolder)
{
    QProcess program;
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(TESSALOOP_PROGRAM),
                  QStringList{QStringLiteral("--join"), QStringLiteral("--output"), outputFolder,
                              QStringLiteral("--")}
                      + files);
    program.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    for (const Case& list : {Case{20, 1}, Case{4, 60}}) {
        QTemporaryDir folder;
        const QStringList files = testing::makeToneFiles(folder.path(), list.inputCount, list.inputSeconds);
        if (files.isEmpty()) {
            std::fprintf(stderr, "cannot make the inputs with ffmpeg\n");
            return 1;
        }
        const double headless = headlessSeconds(files, folder.path());
        const double window = windowSeconds(files, folder.path());
        const double goal = std::max(double(list.inputCount), headless) + 1.5;
        std::printf("%d files of %d s: window %.2f s, join without a window %.2f s, pauses %d s; "
                    "goal at most %.2f s: %s (%.2f s to spare)\n",
                    list.inputCount, list.inputSeconds, window, headless, list.inputCount, goal,
                    window <= goal ? "met" : "missed", goal - window);
        std::fflush(stdout);
    }
    return 0;
}
