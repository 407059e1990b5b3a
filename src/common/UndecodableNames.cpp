#include "common/UndecodableNames.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

#include <dirent.h>
#include <sys/stat.h>

namespace tessaloop {

namespace {

// ASCII reads the same in every encoding that names files: the common
// case, passed over without decoding.
bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uchar(byte) < 0x80; });
}

// Calls take with the folder's listing, each entry's bytes and its text for
// each entry of folder whose bytes do not come back from its text; false
// when folder cannot be listed.
bool forEachUndecodableEntry(const QString& folder,
                             const std::function<void(DIR*, const char*, const QString&)>& take)
{
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return false;
    const auto close = qScopeGuard([listing] { ::closedir(listing); });
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArrayView bytes(entry->d_name);
        if (isAscii(bytes))
            continue;
        const QString name = QFile::decodeName(bytes.toByteArray());
        if (QFile::encodeName(name) != bytes)
            take(listing, entry->d_name, name);
    }
    return true;
}

} // namespace

QList<UndecodableEntry> undecodableEntries(const QString& folder)
{
    QList<UndecodableEntry> found;
    forEachUndecodableEntry(folder, [&found](DIR* listing, const char* bytes, const QString& name) {
        // Only its bytes reach it: the text names nothing, or another entry.
        struct stat status;
        if (::fstatat(::dirfd(listing), bytes, &status, 0) != 0)
            return;
        if (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode))
            found.append({name, S_ISDIR(status.st_mode)});
    });
    return found;
}

bool hasUndecodableEntryReadAs(const QString& folder, const QString& name)
{
    bool found = false;
    forEachUndecodableEntry(folder, [&found, &name](DIR*, const char*, const QString& read) {
        found = found || read == name;
    });
    return found;
}

} // namespace tessaloop
