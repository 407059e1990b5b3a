#include "finish/PartialFileLock.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaloop {

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileIdentity identityIn(const struct stat& status)
{
    return {quint64(status.st_dev), quint64(status.st_ino)};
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
    const bool done = renameOrRemove();
    if (done)
        release();
    return done;
}

void PartialFileLock::release()
{
    m_file.close();
}

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityIn(status);
}

namespace {

// A partial file opened for a look at its lock: never through a link, and
// without blocking, so that a FIFO of that name does not wait for a writer.
class PartialFileLook {
public:
    explicit PartialFileLook(const QString& path)
        : m_name(QFile::encodeName(path)),
          m_descriptor(::open(m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
        m_regular = m_descriptor >= 0 && ::fstat(m_descriptor, &m_status) == 0 && S_ISREG(m_status.st_mode);
    }
    ~PartialFileLook()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    PartialFileLook(const PartialFileLook&) = delete;
    PartialFileLook& operator=(const PartialFileLook&) = delete;

    bool isRegularFile() const { return m_regular; }
    FileIdentity identity() const { return identityIn(m_status); }
    // Takes the lock when no one holds the file. An unheld file stays
    // locked until the look ends, so that no join takes it meanwhile.
    bool held() const { return ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; }
    bool lockedAndStillNamed() const
    {
        return ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0 && pathNamesOpenFile(m_name, m_descriptor);
    }
    bool unlink() const { return ::unlink(m_name.constData()) == 0; }

private:
    QByteArray m_name;
    int m_descriptor = -1;
    struct stat m_status {};
    bool m_regular = false;
};

} // namespace

bool removeIfUnheld(const QString& path, const QList<FileIdentity>& keep)
{
    const PartialFileLook file(path);
    return file.isRegularFile() && !keep.contains(file.identity()) && file.lockedAndStillNamed() && file.unlink();
}

std::optional<FileIdentity> heldFileIdentity(const QString& path)
{
    const PartialFileLook file(path);
    if (!file.isRegularFile() || !file.held())
        return std::nullopt;
    return file.identity();
}

} // namespace tessaloop
