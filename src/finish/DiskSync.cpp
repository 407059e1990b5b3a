#include "finish/DiskSync.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tessaloop {

#ifdef Q_OS_WIN

QString syncFileToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return FlushFileBuffers(handle) ? QString() : QStringLiteral("the file could not be flushed to the disk");
}

// Windows keeps a folder's names with the file itself.
void syncFolderToDisk(const QString&) {}

#else

namespace {

QString syncPath(const QString& path, int openFlags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), openFlags | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    QString reason;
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

#endif

} // namespace tessaloop
