#pragma once

#include <QString>
#include <QStringList>

class QFileInfo;

namespace tessaloop {

class FileNamePattern;

// True when path names an existing file (not a folder, pipe or device) that
// the system can open. Never fails.
bool isExistingFile(const QString& path);

// The names of the files directly in folder that match pattern ("*" any run
// of characters, "?" one character, letters in any case; "*.*" every file,
// also one without a dot), hidden files included, folders never, in name
// order (NameOrder).
QStringList listFolderFiles(const QString& folder, const QString& pattern);

// True when a listed folder entry is a file that listFolderFiles would give.
bool isListedFile(const QFileInfo& entry, const FileNamePattern& pattern);

} // namespace tessaloop
