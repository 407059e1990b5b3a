/*
 * Records the paths of the files in the Samples folder beside the program as one scrambled
 * settings value, and later appends the recorded files that are still on disk to the file list.
 * loadSampleFiles finds only what an earlier recordSampleList stored under "Snapshot"; the button
 * handler runs that load inside a Trap.
 */
#include "filelist/SampleFiles.h"

#include "common/Paths.h"
#include "common/SettingsStore.h"
#include "common/Trap.h"
#include "common/UserDialogs.h"
#include "filelist/FileList.h"
#include "filelist/Scramble.h"
#include "folders/FolderFiles.h"

#include <QDir>

namespace tessaloop {

namespace {

const QString kSnapshot = QStringLiteral("Snapshot");
const QString kScrambleKey = QStringLiteral("tarsevol");
// Joins the recorded paths into one text and splits them again at load, so a path that itself
// holds this character comes back as two pieces.
const QChar kPathSeparator = QLatin1Char('|');

} // namespace

QString sampleFolder(const QString& programFolder)
{
    // The trailing separator lets recordSampleList build each path by appending a file name
    // directly.
    return joinPath(programFolder, QStringLiteral("Samples")) + QDir::separator();
}

void recordSampleList(const QString& programFolder, SettingsStore& settings)
{
    const QString folder = sampleFolder(programFolder);
    QStringList paths;
    // Only this folder's own files are listed, not those of folders below it.
    for (const QString& name : listFolderFiles(folder, QStringLiteral("*.*")))
        paths.append(folder + name);
    settings.write(kSnapshot, scrambleText(paths.join(kPathSeparator), kScrambleKey));
}

void loadSampleFiles(FileList& list, const QString& programFolder, SettingsStore& settings,
                     UserDialogs& dialogs)
{
    const QString recorded = unscrambleText(settings.read(kSnapshot), kScrambleKey);
    // SkipEmptyParts turns an unset or empty setting, and any doubled separator, into no paths at
    // all.
    for (const QString& path : recorded.split(kPathSeparator, Qt::SkipEmptyParts)) {
        // Skips files deleted since they were recorded, and a second click adds no entry twice.
        if (pathExists(path) && !list.contains(path))
            list.append(path);
    }
    // The question comes even when nothing was appended.
    if (dialogs.askYesNo(QStringLiteral(
            "Would you like this software to open the folder where these sample files are "
            "stored (so that you can view them before working with them)?")))
        dialogs.showFolder(sampleFolder(programFolder));
}

void loadSamplesClicked(FileList& list, const QString& programFolder, SettingsStore& settings,
                        UserDialogs& dialogs)
{
    // The whole load is step 100 of a Trap named for the form and button.
    Trap(dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton11_Click")}).run([&](Trap& trap) {
        trap.at(100, [&] { loadSampleFiles(list, programFolder, settings, dialogs); });
    });
}

} // namespace tessaloop
