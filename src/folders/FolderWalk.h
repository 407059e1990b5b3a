#pragma once

#include <QStringList>

#include <functional>

class QFileInfo;

namespace tessaloop {

class UserDialogs;

// Extends a folder list (each entry ending with a separator) with the
// sub-folders below its entries, level by level: first every sub-folder of
// the listed folders, then theirs, in the order the system lists them. With
// recurse off only the first level is added.
//
// Left out: names with control characters or "?" and names of 260 or more
// characters. A folder that cannot be listed (no access, gone) is removed
// from the list; a path of 260 or more characters stays but is not listed.
// Every real folder is walked once, so a symlink loop ends. Window events
// are pumped per folder and sub-folder. Failures outside a listing are shown
// by the folder walk's error report.
//
// onFile, when given, sees every other entry (files, pipes, ...) of each
// folder that is listed, with that folder's text, in listing order, so a
// caller can take the files from the same pass over the folder.
using FolderEntryVisitor = std::function<void(const QString& folder, const QFileInfo& entry)>;
void GetSubDirectories2016(QStringList& folders, bool recurse, UserDialogs& dialogs,
                           const FolderEntryVisitor& onFile = {});

} // namespace tessaloop
