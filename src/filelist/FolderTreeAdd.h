#pragma once

#include <QString>

namespace tessaloop {

class FileList;
class UserDialogs;

// Appends every file of folder and of all folders below it whose name
// matches pattern, folder by folder in walk order (level by level), each
// folder's files in the order the system lists them. Files whose names start
// with "~" (editors' lock and temporary files) or "." (hidden) are skipped.
void appendFolderTree(FileList& list, const QString& folder, const QString& pattern,
                      UserDialogs& dialogs);

} // namespace tessaloop
