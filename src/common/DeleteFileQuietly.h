#pragma once

#include <QString>

namespace tessaloop {

// Deletes a file, quietly: a read-only file is made writable and deleted
// again; every failure is ignored.
void deleteFileQuietly(const QString& path);

} // namespace tessaloop
