#include "filelist/FolderTreeAdd.h"

#include "common/Paths.h"
#include "common/UserDialogs.h"
#include "filelist/FileList.h"
#include "folders/FileNamePattern.h"
#include "folders/FolderFiles.h"
#include "folders/FolderWalk.h"
#include "folders/NameOrder.h"
#include "folders/NameRules.h"
#include "common/UndecodableNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace tessaloop {

namespace {

bool isSkippedName(const QString& name)
{
    return name.startsWith(QLatin1Char('~')) || isHiddenName(name);
}

// Qt's listing leaves out names it cannot read as text. A file among them
// that matches is added in its place all the same, so that the join names
// it instead of joining without it (or joining, twice, a file beside it
// whose name really is that text); a folder cannot be walked, and is kept
// to be told.
void takeUndecodable(const QString& folder, const FileNamePattern& matcher, QStringList& names,
                     QStringList& undecodableFolders)
{
    const qsizetype readable = names.size();
    const bool walksOn = !isHiddenName(QDir(folder).dirName());
    for (const UndecodableEntry& entry : undecodableEntries(folder)) {
        if (!entry.isFolder && matcher.matches(entry.name))
            names.append(entry.name);
        else if (entry.isFolder && walksOn && isWalkedFolderName(entry.name))
            undecodableFolders.append(folder + entry.name + QDir::separator());
    }
    if (names.size() > readable)
        NameOrder().sort(names);
}

} // namespace

FolderTreeAdded& FolderTreeAdded::operator+=(const FolderTreeAdded& other)
{
    added += other.added;
    tooDeep += other.tooDeep;
    undecodable += other.undecodable;
    return *this;
}

FolderTreeAdded appendFolderTree(FileList& list, const QString& folder, const QString& pattern,
                                 UserDialogs& dialogs)
{
    // The walk reads every folder once; the files it passes on the way are
    // kept per folder, so no folder is read a second time for its files.
    const FileNamePattern matcher(pattern);
    QHash<QString, QStringList> filesOf;
    QStringList folders{withTrailingSeparator(folder)};
    FolderTreeAdded result;
    result.tooDeep = collectSubfolders(
        folders, true, dialogs, [&](const QString& walked, const QFileInfo& entry) {
            QStringList& names = filesOf[walked];
            if (isListedFile(entry, matcher))
                names.append(entry.fileName());
        });

    // Each folder keeps its trailing separator: cutting it off would turn
    // a root folder into the empty text, which names the working folder.
    for (const QString& walked : std::as_const(folders)) {
        if (result.tooDeep.contains(walked))
            continue;
        const auto listed = filesOf.constFind(walked);
        QStringList names = listed != filesOf.cend() ? *listed : listFolderFiles(walked, pattern);
        takeUndecodable(walked, matcher, names, result.undecodable);
        QStringList paths;
        for (const QString& name : names) {
            if (isSkippedName(name))
                continue;
            const QString path = collapseDoubledSeparators(walked + name);
            if (exceedsSystemPathLimit(path)) {
                if (!result.tooDeep.contains(walked))
                    result.tooDeep.append(walked);
                continue;
            }
            paths.append(path);
        }
        list.appendAll(paths);
        result.added += int(paths.size());
    }
    return result;
}

void tellFoldersLeftOut(UserDialogs& dialogs, const FolderTreeAdded& scanned)
{
    if (!scanned.tooDeep.isEmpty()) {
        dialogs.showMessage(
            QStringLiteral("%1 folder(s) lie too deep for this system to open, so the files in them "
                           "were not added. The first is:\r\n%2\r\n\r\nPlease move them closer to the "
                           "top of the drive and add them again.")
                .arg(scanned.tooDeep.size())
                .arg(shortenedForMessage(scanned.tooDeep.first())));
    }
    if (!scanned.undecodable.isEmpty()) {
        dialogs.showMessage(
            QStringLiteral("%1 folder(s) have names that are not valid UTF-8 text, so they cannot be opened "
                           "and the files in them were not added. The first is:\r\n%2\r\n(\uFFFD stands "
                           "for what could not be read)\r\n\r\nPlease rename them, for example in the file "
                           "manager, and add them again.")
                .arg(scanned.undecodable.size())
                .arg(shortenedForMessage(scanned.undecodable.first())));
    }
}

} // namespace tessaloop
