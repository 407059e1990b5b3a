#include "join/PartialFileLock.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessaloop {

namespace {

#ifdef Q_OS_UNIX

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when path still names the open file descriptor: between the open and
// the lock, another program may have removed the file (and another may
// have taken its name).
bool pathNamesOpenFile(const QByteArray& path, int descriptor)
{
    struct stat named {};
    struct stat opened {};
    return ::lstat(path.constData(), &named) == 0 && ::fstat(descriptor, &opened) == 0 && sameFile(named, opened);
}

// A new file that another join locked first is one it is about to remove.
// A file system without flock gives no way to tell, for this join or any
// other: the file is kept unheld, and no join removes it.
bool holdNewFile(const QString& path, int descriptor)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    return pathNamesOpenFile(QFile::encodeName(path), descriptor);
}

#else

bool holdNewFile(const QString&, int)
{
    return true;
}

#endif

} // namespace

PartialFileLock::~PartialFileLock()
{
    release();
}

PartialFileLock::Outcome PartialFileLock::create(const QString& path)
{
    release();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QFileInfo there(path);
        return there.exists() || there.isSymLink() ? Outcome::NameTaken : Outcome::Failed;
    }
    if (!holdNewFile(path, m_file.handle())) {
        m_file.close();
        return Outcome::NameTaken;
    }
    return Outcome::Created;
}

bool PartialFileLock::releaseThrough(const std::function<bool()>& renameOrRemove)
{
#ifdef Q_OS_UNIX
    const bool done = renameOrRemove();
    if (done)
        release();
    return done;
#else
    release();
    return renameOrRemove();
#endif
}

void PartialFileLock::release()
{
    m_file.close();
}

#ifdef Q_OS_UNIX

bool removeIfUnheld(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Without blocking, so that a FIFO of that name does not wait for a writer.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat opened {};
    const bool unheld = ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)
                        && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && pathNamesOpenFile(name, descriptor);
    const bool removed = unheld && ::unlink(name.constData()) == 0;
    ::close(descriptor);
    return removed;
}

#else

bool removeIfUnheld(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && !file.isSymLink() && QFile::remove(path);
}

#endif

} // namespace tessaloop
