/*
 * Filters dropped URLs down to local files and appends them. Folders are walked through
 * appendFolderTree with the pattern "*.*", and other paths are appended as given.
 */
#include "filelist/DroppedFiles.h"

#include "common/Paths.h"
#include "filelist/FileList.h"
#include "filelist/FolderTreeAdd.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace tessaloop {

bool acceptsDrop(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    // One local file is enough to accept the drop; droppedPaths later leaves the other URLs out.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

QStringList droppedPaths(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

void addDropped(FileList& list, const QStringList& paths, UserDialogs& dialogs)
{
    FolderTreeAdded scanned;
    for (const QString& path : paths) {
        if (folderExists(path))
            scanned += appendFolderTree(list, path, QStringLiteral("*.*"), dialogs);
        else
            list.append(path);
    }
    // Folders left out are reported once for the whole drop, after every path, with the counts
    // summed by +=.
    tellFoldersLeftOut(dialogs, scanned);
}

} // namespace tessaloop
