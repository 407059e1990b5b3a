#pragma once

#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessaloop {

// A file that this program creates and holds while it is written, so that
// another join can tell a file still being written from one that a killed
// program left behind. The file stays open here and is held by an
// exclusive flock on that open file, which the system drops when the
// program ends, however it ends, and which another process opening the same
// file (the encoder, which truncates it) does not disturb.
class PartialFileLock {
public:
    enum class Outcome {
        Created, // the file is new, and held
        NameTaken, // something of that name is there: try another name
        Failed, // the folder takes no new file (no room, no right to write)
    };

    PartialFileLock() = default;
    ~PartialFileLock();

    PartialFileLock(const PartialFileLock&) = delete;
    PartialFileLock& operator=(const PartialFileLock&) = delete;

    // Creates path, which must not exist yet, and holds it until release().
    Outcome create(const QString& path);
    // Lets go of the file as renameOrRemove renames or removes it: after it
    // where a held file can be renamed and removed, so that no other join
    // takes the file for a leftover meanwhile (and only when it succeeded: a
    // file that stays stays held); before it where an open file can be
    // neither. Returns what renameOrRemove returned.
    bool releaseThrough(const std::function<bool()>& renameOrRemove);
    // Lets go of the file, wherever it is now.
    void release();

private:
    QFile m_file;
};

// Which file a path names, links followed: a symbolic or hard link names
// the same file as its target. Told by the system without opening the file.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// None when path names nothing, or where the system tells no identity.
std::optional<FileIdentity> identityOf(const QString& path);

// Removes path when it is a regular file that no PartialFileLock holds and
// that is none of keep; a held file, a link or anything else is left alone.
// True when it was removed.
bool removeIfUnheld(const QString& path, const QList<FileIdentity>& keep = {});
// The identity of path when it is a regular file that a PartialFileLock
// holds: one that a running join is writing. None for anything else.
std::optional<FileIdentity> heldFileIdentity(const QString& path);

} // namespace tessaloop
