// Prints how long the folder scan takes to fill the FileList from a tree of
// 100,000 files in 5,000 folders, beside `find DIR -name '*.mp3'` on the same
// tree (goal: at most twice as long), and how long removing, moving and
// clearing take on a 100,000-entry list (goal: under 50 ms each).

#include "FakeListView.h"
#include "ScriptedDialogs.h"
#include "filelist/FileList.h"
#include "filelist/FolderTreeAdd.h"
#include "filelist/ListEditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace tessaloop;

namespace {

constexpr int kTopFolders = 50;
constexpr int kSubFoldersEach = 99; // 50 + 50 * 99 = 5,000 folders
constexpr int kFilesEach = 20;      // 5,000 * 20 = 100,000 files

// Creates the folder and any missing parents, then kFilesEach empty files named "track 00.mp3" to
// "track 19.mp3", with the number padded to two digits; opening each for writing is what creates
// it, and the QFile closes it when it goes out of scope.
void fillFolder(const QString& folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < kFilesEach; ++i) {
        QFile file(folder + QStringLiteral("/track %1.mp3").arg(i, 2, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
    }
}

// Each top folder d0 to d49 gets its own files and also holds its subfolders s0 to s98, so the
// tree is two levels deep and every folder holds files.
void makeTree(const QString& root)
{
    for (int top = 0; top < kTopFolders; ++top) {
        const QString topFolder = root + QStringLiteral("/d%1").arg(top);
        fillFolder(topFolder);
        for (int sub = 0; sub < kSubFoldersEach; ++sub)
            fillFolder(topFolder + QStringLiteral("/s%1").arg(sub));
    }
}

// The best of a few runs, in milliseconds, so a cold cache does not count.
double bestOf(int runs, const std::function<void()>& work)
{
    // Starts far above any real time so that the first run always replaces it.
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

int runFind(const QString& root)
{
    QProcess find;
    // The pattern is passed as one argument with no shell, so find itself matches it and no shell
    // expands it.
    find.start(QStringLiteral("find"), {root, QStringLiteral("-name"), QStringLiteral("*.mp3")});
    find.waitForFinished(-1);
    // The count is the number of lines find printed, one per matching path.
    return int(find.readAllStandardOutput().count('\n'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/tree");
    out << "making " << kTopFolders * (1 + kSubFoldersEach) * kFilesEach << " files in "
        << kTopFolders * (1 + kSubFoldersEach) << " folders under " << root << " ..." << Qt::endl;
    makeTree(root);

    testing::ScriptedDialogs dialogs;
    FileList list;
    int found = 0;
    const double findMs = bestOf(3, [&] { found = runFind(root); });
    const double scanMs = bestOf(3, [&] {
        // Each run starts from an empty list, so three runs leave one tree's entries and not three
        // times as many.
        list.clear();
        appendFolderTree(list, root, QStringLiteral("*.mp3"), dialogs);
    });
    out << "find -name '*.mp3': " << findMs << " ms (" << found << " files)" << Qt::endl;
    out << "folder scan:        " << scanMs << " ms (" << list.count() << " entries), "
        << scanMs / findMs << "x find (goal: at most 2x)" << Qt::endl;
    // The scan should raise no dialog on this tree; any message it queued is printed here.
    for (const QString& text : dialogs.messageTexts())
        out << "unexpected message: " << text << Qt::endl;

    testing::FakeListView view;
    ListEditor editor(list, view, dialogs, [] { return false; });
    const int middle = list.count() / 2;
    // Every run reuses the same middle index; each removes whatever entry sits there then.
    const double removeMs = bestOf(3, [&] { view.selected = middle; editor.removeSelected(); });
    const double upMs = bestOf(3, [&] { view.selected = middle; editor.moveUp(); });
    const double downMs = bestOf(3, [&] { view.selected = 2; editor.moveDown(); });
    // Counted before clearing, so the printed size is the one the remove and move timings ran on.
    const int entries = list.count();
    // Timed once only, since after the first clear the list is empty and later runs would measure
    // nothing.
    const double clearMs = bestOf(1, [&] { editor.clearList(); });
    out << "on " << entries << " entries (goal: under 50 ms each): remove " << removeMs
        << " ms, move up " << upMs << " ms, move down " << downMs << " ms, clear " << clearMs
        << " ms" << Qt::endl;
    return 0;
}
