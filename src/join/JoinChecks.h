#pragma once

#include <QString>

namespace tessaloop {

class JoinControls;

// What the join can see before its walk that would make it fail, in plain
// words; empty when there is nothing.

// A playlist in the list, a path too long for the system to open, or one
// whose name is not valid UTF-8.
QString problemWithList(const JoinControls& controls);
// The same for one entry.
QString problemWithEntry(const QString& entry);

// How the folder that is to receive Joined.mp3 is tried: by making a file
// there and removing it, or, where nothing may be written, by asking the
// system whether this user may (which a full disk passes).
enum class FolderTrial { makeAFile, askPermission };
// That folder cannot take a new file.
QString problemWithOutputFolder(const JoinControls& controls, FolderTrial trial = FolderTrial::makeAFile);
// An entry is a file that a running join is writing in the folder that is
// to receive Joined.mp3, or a link to one: it is not whole yet.
QString problemWithInputsBeingWritten(const JoinControls& controls);
// An entry is a playlist (by its name), never opened by a join.
QString playlistProblem(const QString& entry);

} // namespace tessaloop
