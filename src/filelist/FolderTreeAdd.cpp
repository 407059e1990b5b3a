#include "filelist/FolderTreeAdd.h"

#include "common/Paths.h"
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
    return name.startsWith(QLatin1Char('~')) || name.startsWith(QLatin1Char('.'));
}

} // namespace

void appendFolderTree(FileList& list, const QString& folder, const QString& pattern,
                      UserDialogs& dialogs)
{
    // The walk reads every folder once; the files it passes on the way are
    // kept per folder, so no folder is read a second time for its files.
    const FileNamePattern matcher(pattern);
    QHash<QString, QStringList> filesOf;
    QStringList folders{WithTrailingSeparator(folder)};
    GetSubDirectories2016(folders, true, dialogs, [&](const QString& walked, const QFileInfo& entry) {
        QStringList& names = filesOf[walked];
        if (isListedFile(entry, matcher))
            names.append(entry.fileName());
    });

    // Each folder keeps its trailing separator: cutting it off would turn
    // a root folder into the empty text, which names the working folder.
    for (const QString& walked : std::as_const(folders)) {
        const auto listed = filesOf.constFind(walked);
        const QStringList names = listed != filesOf.cend() ? *listed : ListFolderFiles(walked, pattern);
        QStringList paths;
        for (const QString& name : names) {
            if (!isSkippedName(name))
                paths.append(CollapseBackslashes(walked + name));
        }
        list.appendAll(paths);
    }
}

} // namespace tessaloop
