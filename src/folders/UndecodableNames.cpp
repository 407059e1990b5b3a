#include "folders/UndecodableNames.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <QScopeGuard>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tessaloop {

#ifdef Q_OS_UNIX
namespace {

// ASCII reads the same in every encoding that names files: the common
// case, passed over without decoding.
bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uchar(byte) < 0x80; });
}

} // namespace
#endif

QList<UndecodableEntry> undecodableEntries(const QString& folder)
{
    QList<UndecodableEntry> found;
#ifdef Q_OS_UNIX
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return found;
    const auto close = qScopeGuard([listing] { ::closedir(listing); });
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArrayView bytes(entry->d_name);
        if (isAscii(bytes))
            continue;
        const QString name = QFile::decodeName(bytes.toByteArray());
        if (QFile::encodeName(name) == bytes)
            continue;
        // Only its bytes reach it: the text names nothing.
        struct stat status;
        if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) != 0)
            continue;
        if (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode))
            found.append({name, S_ISDIR(status.st_mode)});
    }
#else
    Q_UNUSED(folder);
#endif
    return found;
}

} // namespace tessaloop
