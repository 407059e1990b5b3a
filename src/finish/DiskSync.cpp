/*
 * Opens a path, flushes it with fsync and closes it, turning errno into text; folders are opened
 * with O_DIRECTORY, and their failure is dropped.
 */
#include "finish/DiskSync.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessaloop {

namespace {

QString syncPath(const QString& path, int openFlags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), openFlags | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    QString reason;
    // The reason is taken before close, which could change errno.
    if (::fsync(fd) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return reason;
}

} // namespace

QString syncFileToDisk(const QString& path)
{
    return syncPath(path, O_RDONLY);
}

void syncFolderToDisk(const QString& folder)
{
    syncPath(folder, O_RDONLY | O_DIRECTORY);
}

} // namespace tessaloop
