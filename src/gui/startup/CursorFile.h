#pragma once

#include <QCursor>
#include <QString>

namespace tessaloop {

// Reads a Windows cursor file (.cur) into a pointer with the file's hot
// spot. Fails (StepFailure) when the file cannot be read or holds no picture.
QCursor loadCursorFile(const QString& path);

} // namespace tessaloop
