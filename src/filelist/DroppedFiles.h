#pragma once

#include <QStringList>

class QMimeData;

namespace tessaloop {

class FileList;
class UserDialogs;

// True when dragged data carries local files; anything else (plain text,
// web links) is refused.
bool acceptsDrop(const QMimeData& data);

// The local paths of dropped data, in the order it lists them.
QStringList droppedPaths(const QMimeData& data);

// Appends what was dropped, in order: a folder with every file of it and of
// all folders below it (hidden and "~" files skipped), anything else as it
// is, unchecked.
void addDropped(FileList& list, const QStringList& paths, UserDialogs& dialogs);

} // namespace tessaloop
