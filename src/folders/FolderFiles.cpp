#include "folders/FolderFiles.h"

#include "folders/FileNamePattern.h"
#include "folders/NameOrder.h"

#include <QDirIterator>
#include <QFileInfo>

namespace tessaloop {

bool isExistingFile(const QString& path)
{
    // The system's answer for an open that asks for no access: any regular
    // file. Pipes and devices are no files to join (and could block an open).
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool isListedFile(const QFileInfo& entry, const FileNamePattern& pattern)
{
    // The listing itself tells a regular file from a folder, pipe or device,
    // so a large folder is listed without a look at every file.
    return entry.isFile() && pattern.matches(entry.fileName());
}

QStringList listFolderFiles(const QString& folder, const QString& pattern)
{
    const FileNamePattern matcher(pattern);
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
    QStringList names;
    while (entries.hasNext()) {
        entries.next();
        if (isListedFile(entries.fileInfo(), matcher))
            names.append(entries.fileName());
    }
    NameOrder().sort(names);
    return names;
}

} // namespace tessaloop
