#pragma once

#include <QString>
#include <QStringList>

namespace tessaloop {

class FileList;
class UserDialogs;

// What one folder tree gave the list.
struct FolderTreeAdded {
    int added = 0;
    // Folders whose paths are too long for the system to open: neither they
    // nor the files in them were added.
    QStringList tooDeep;
};

// Appends every file of folder and of all folders below it whose name
// matches pattern, folder by folder in walk order (level by level), each
// folder's files in name order. Files whose names start with "~" (editors'
// lock and temporary files) or "." (hidden) are skipped, and so are hidden
// folders.
FolderTreeAdded appendFolderTree(FileList& list, const QString& folder, const QString& pattern,
                                 UserDialogs& dialogs);

// Tells the user which folders a scan had to leave out for the length of
// their paths; says nothing when there are none.
void tellFoldersTooDeep(UserDialogs& dialogs, const QStringList& tooDeep);

} // namespace tessaloop
