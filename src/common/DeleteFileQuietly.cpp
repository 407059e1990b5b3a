/*
 * Removes a file; when that fails and the file still exists, adds the owner's write permission and
 * tries once more.
 */
#include "common/DeleteFileQuietly.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tessaloop {

void deleteFileQuietly(const QString& path)
{
    QCoreApplication::processEvents();
    if (QFile::remove(path) || !QFileInfo::exists(path))
        return;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
}

} // namespace tessaloop
