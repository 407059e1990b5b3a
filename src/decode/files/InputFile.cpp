/*
 * Opens an input path itself with open and fstat, and sorts what it finds into failure kinds. Only
 * a regular, non-empty file comes back open, together with its size and its device-and-inode
 * identity.
 */
#include "decode/files/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace tessaloop::decode {

namespace {

OpenedInput failed(FailureKind kind, std::string detail = {})
{
    OpenedInput input;
    input.failure = Failure{kind, std::move(detail)};
    return input;
}

OpenedInput openFailed(int error)
{
    // ENOENT and ENOTDIR both mean the path leads nowhere; every other errno counts as unreadable.
    const bool absent = error == ENOENT || error == ENOTDIR;
    return failed(absent ? FailureKind::missing : FailureKind::unreadable, std::strerror(error));
}

std::optional<FailureKind> unfitType(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return FailureKind::folder;
    if (!S_ISREG(status.st_mode))
        return FailureKind::special;
    if (status.st_size == 0)
        return FailureKind::empty;
    return std::nullopt;
}

} // namespace

OpenedInput openInput(const std::string& path)
{
    // O_NONBLOCK keeps open from waiting for a writer on a FIFO. It is cleared below once fstat
    // shows a regular file, so later reads block normally.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.isOpen())
        return openFailed(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return failed(FailureKind::unreadable, std::strerror(errno));
    if (const auto kind = unfitType(status))
        return failed(*kind, *kind == FailureKind::folder ? std::strerror(EISDIR) : "");
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(FailureKind::unreadable, std::strerror(errno));
    OpenedInput input;
    input.file = std::move(file);
    input.size = status.st_size;
    input.identity = {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
    return input;
}

OpenedInput reopenInput(const std::string& path, const FileIdentity& checked)
{
    OpenedInput input = openInput(path);
    // A failed open keeps its own failure rather than being reported as changed.
    if (!input.failure && input.identity != checked)
        return failed(FailureKind::changed);
    return input;
}

} // namespace tessaloop::decode
