#include "gui/startup/CursorFile.h"

#include "common/Steps.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

namespace tessaloop {

namespace {

// ICONDIR (6 bytes) then the first ICONDIRENTRY (16 bytes); in a cursor
// file the entry's planes and bit-count words hold the hot spot.
constexpr int headerSize = 6 + 16;
constexpr quint16 cursorType = 2;

quint16 wordAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

} // namespace

QCursor loadCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failStep(QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    if (bytes.size() < headerSize || wordAt(bytes, 0) != 0 || wordAt(bytes, 2) != cursorType
        || wordAt(bytes, 4) == 0)
        failStep(QStringLiteral("Invalid picture"));

    // Qt's ico reader knows the cursor type too.
    const QImage picture = QImage::fromData(bytes, "CUR");
    if (picture.isNull())
        failStep(QStringLiteral("Invalid picture"));
    const int hotX = qBound(0, int(wordAt(bytes, 10)), picture.width() - 1);
    const int hotY = qBound(0, int(wordAt(bytes, 12)), picture.height() - 1);
    return QCursor(QPixmap::fromImage(picture), hotX, hotY);
}

} // namespace tessaloop
