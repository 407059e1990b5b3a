#include "filelist/FolderTreeAdd.h"

#include "common/Paths.h"
#include "common/UserDialogs.h"
#include "filelist/FileList.h"
#include "folders/FileNamePattern.h"
#include "folders/FolderFiles.h"
#include "folders/FolderWalk.h"
#include "folders/NameRules.h"

#include <QFileInfo>
#include <QHash>

namespace tessaloop {

namespace {

bool isSkippedName(const QString& name)
{
    return name.startsWith(QLatin1Char('~')) || isHiddenName(name);
}

} // namespace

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
        const QStringList names = listed != filesOf.cend() ? *listed : listFolderFiles(walked, pattern);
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

void tellFoldersTooDeep(UserDialogs& dialogs, const QStringList& tooDeep)
{
    if (tooDeep.isEmpty())
        return;
    dialogs.showMessage(
        QStringLiteral("%1 folder(s) lie too deep for this system to open, so the files in them "
                       "were not added. The first is:\r\n%2\r\n\r\nPlease move them closer to the "
                       "top of the drive and add them again.")
            .arg(tooDeep.size())
            .arg(shortenedForMessage(tooDeep.first())));
}

} // namespace tessaloop
