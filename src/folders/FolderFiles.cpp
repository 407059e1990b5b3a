#include "folders/FolderFiles.h"

#include "folders/NameRules.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tessaloop {

bool IsExistingFile(const QString& path)
{
    // A pipe or device could block an open, so only regular files are opened.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

QStringList ListFolderFiles(const QString& folder, const QString& pattern)
{
    const QString prefix = WithTrailingSeparator(folder);
    // "*.*" means every file, as on Windows; Qt's wildcard would need a dot.
    const QString filter = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    QDirIterator entries(folder, {filter}, QDir::Files | QDir::Hidden | QDir::System);
    QStringList names;
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (IsExistingFile(prefix + name))
            names.append(name);
    }
    return names;
}

} // namespace tessaloop
