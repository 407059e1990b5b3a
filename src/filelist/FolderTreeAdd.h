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
    // Folders whose names are not valid UTF-8, which cannot be opened by
    // Qt's text of them: the files in them were not added. (A file with
    // such a name is added; the join refuses it, naming it.)
    QStringList undecodable;

    FolderTreeAdded& operator+=(const FolderTreeAdded& other);
};

// Appends every file of folder and of all folders below it whose name
// matches pattern, folder by folder in walk order (level by level), each
// folder's files in name order. Files whose names start with "~" (editors'
// lock and temporary files) or "." (hidden) are skipped, and so are hidden
// folders. A file whose name is not valid UTF-8 is added by the text Qt
// reads for it, for the join to refuse by name; a folder with such a name
// is returned in undecodable.
FolderTreeAdded appendFolderTree(FileList& list, const QString& folder, const QString& pattern,
                                 UserDialogs& dialogs);

// Tells the user which folders a scan had to leave out, for the length of
// their paths or their names; says nothing when there are none.
void tellFoldersLeftOut(UserDialogs& dialogs, const FolderTreeAdded& scanned);

} // namespace tessaloop
