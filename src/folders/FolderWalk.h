#pragma once

#include <QStringList>

#include <functional>

class QFileInfo;

namespace tessaloop {

class UserDialogs;

// Extends a folder list (each entry ending with a separator) with the
// sub-folders below its entries, level by level: first every sub-folder of
// the listed folders, then theirs, each folder's sub-folders in name order
// (NameOrder). With recurse off only the first level is added.
//
// Left out: hidden folders (a name starting with "."), which are not walked
// into, and names with control characters or "?". Entries whose names are
// not valid UTF-8 are never seen: Qt's listing leaves them out
// (undecodableEntries finds them). A folder that cannot be listed (no
// access, gone) is removed from the list. A folder whose path is too long
// for the system to open stays in the list but is not listed; the walk
// returns those folders, so that the caller can say so. Every real
// folder is walked once, so a symlink loop ends. Window events are pumped
// per folder and sub-folder. Failures outside a listing are shown by the
// folder walk's error report.
//
// onFile, when given, sees every other entry (files, pipes, ...) of each
// folder that is listed, with that folder's text, in name order, so a
// caller can take the files from the same pass over the folder.
using FolderEntryVisitor = std::function<void(const QString& folder, const QFileInfo& entry)>;
QStringList collectSubfolders(QStringList& folders, bool recurse, UserDialogs& dialogs,
                              const FolderEntryVisitor& onFile = {});

} // namespace tessaloop
