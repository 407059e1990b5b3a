#pragma once

#include <QByteArrayView>
#include <QString>

namespace tessaloop {

// Puts head in front of what the file at path holds, in place: its bytes
// move back by the size of head, the last piece first, so that the disk
// needs room for head alone and not for a second copy of the file. Returns
// why not, in the system's words where it gave some ("No space left on
// device"); the file is then no longer whole.
QString prependToFile(const QString& path, QByteArrayView head);

} // namespace tessaloop
