#pragma once

#include <QString>

namespace tessaloop {

// Flushes what the system still holds of a file to the disk, so that a crash
// or a power cut just after the join cannot leave an empty result. Returns
// the system's reason when that fails; empty on success.
QString syncFileToDisk(const QString& path);
// The same for a folder's list of names (a rename in it), where the system
// can; best effort.
void syncFolderToDisk(const QString& folder);

} // namespace tessaloop
