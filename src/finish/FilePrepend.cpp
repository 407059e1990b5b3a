#include "finish/FilePrepend.h"

#include <QFile>

#include <algorithm>

namespace tessaloop {

namespace {

constexpr qint64 pieceBytes = 1 << 20;

// A write that the disk takes only in part says why at the next attempt.
bool writeAt(QFile& file, qint64 offset, QByteArrayView bytes)
{
    if (!file.seek(offset))
        return false;
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

// Moves the bytes [0, size) to [shift, size + shift), from the end backwards,
// so that no byte is overwritten before it has moved.
bool moveBack(QFile& file, qint64 size, qint64 shift)
{
    QByteArray piece;
    for (qint64 end = size; end > 0;) {
        const qint64 start = std::max<qint64>(0, end - pieceBytes);
        if (!file.seek(start))
            return false;
        piece = file.read(end - start);
        if (piece.size() != end - start || !writeAt(file, start + shift, piece))
            return false;
        end = start;
    }
    return true;
}

} // namespace

QString prependToFile(const QString& path, QByteArrayView head)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return QStringLiteral("Cannot open the joined file: %1.").arg(file.errorString());
    const qint64 size = file.size();
    // The new end first: a disk without room for head fails before anything moved.
    if (!writeAt(file, size, QByteArray(head.size(), '\0')) || !moveBack(file, size, head.size())
        || !writeAt(file, 0, head))
        return QStringLiteral("Cannot write the joined file: %1.").arg(file.errorString());
    return {};
}

} // namespace tessaloop
