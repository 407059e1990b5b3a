#include "filelist/FolderTreeAdd.h"

#include "common/Paths.h"
#include "filelist/FileList.h"
#include "folders/FolderFiles.h"
#include "folders/FolderWalk.h"
#include "folders/NameRules.h"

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
    QStringList folders{WithTrailingSeparator(folder)};
    GetSubDirectories2016(folders, true, dialogs);
    // Each folder keeps its trailing separator: cutting it off would turn
    // a root folder into the empty text, which names the working folder.
    for (const QString& walked : std::as_const(folders)) {
        for (const QString& name : ListFolderFiles(walked, pattern)) {
            if (isSkippedName(name))
                continue;
            const QString path = CollapseBackslashes(walked + name);
            if (IsExistingFile(path))
                list.append(path);
        }
    }
}

} // namespace tessaloop
