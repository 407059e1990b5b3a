#pragma once

#include <QList>
#include <QString>

namespace tessaloop {

class JoinControls;

// The join's checks before its walk, in its order and words: the list (no
// files; an entry that is a playlist, too long a path for the system to
// open, or a name that is not valid UTF-8), then the output folder (missing;
// cannot take a new file; an entry that a running join is writing there).
// A join stops at the first refusal and tells it (JoinJob, at its steps 104
// and 106); "--list" tells them all (JoinPreview).

// One thing that makes the join fail before its walk.
struct Refusal {
    // No files, or no output folder: the join tells these by a statement of
    // its own; every other refusal is told by its check.
    bool missing = false;
    QString text;
};

// How many refusals to look for.
enum class Until { FirstRefusal, AllRefusals };

// How the folder that is to receive Joined.mp3 is tried: by making a file
// there and removing it, or, where nothing may be written, by asking the
// system whether this user may (which a full disk passes).
enum class FolderTrial { makeAFile, askPermission };

// The list: "No files added." alone when it is empty, else each entry refused
// by its name, in list order.
QList<Refusal> listRefusals(const JoinControls& controls, Until until);
// The output folder: missing, else cannot take a file, then the entries that
// a running join is writing there.
QList<Refusal> outputFolderRefusals(const JoinControls& controls, FolderTrial trial, Until until);

// Why one entry is refused by its name (a playlist, too long, not valid
// UTF-8); empty when it is not.
QString problemWithEntry(const QString& entry);
// An entry is a playlist (by its name), never opened by a join.
QString playlistProblem(const QString& entry);

} // namespace tessaloop
