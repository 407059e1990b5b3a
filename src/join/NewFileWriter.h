#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace tessaloop {

// Writes parts one after the other into a new file at path and has the
// system put it on the disk before it returns. Returns why not, in the
// system's words where it gave some ("No space left on device"), and then
// leaves no file behind. A file already at path is never touched.
QString writeNewFile(const QString& path, const QList<QByteArrayView>& parts);

} // namespace tessaloop
