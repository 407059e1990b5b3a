/*
 * Builds .ico and .cur file contents in memory. directoryFile turns every picture into a bitmap
 * first, so that each size is known. It then writes a 6-byte header, one 16-byte entry per picture
 * giving that bitmap's size and offset, and finally the bitmaps in the same order. Every number is
 * written little-endian through putWord and putLong. Icons and cursors differ only in the type
 * word and in the four bytes after the reserved byte: planes and bit depth for an icon, the hot
 * spot for a cursor.
 */
#include "IconFile.h"

#include <QtEndian>

namespace {

enum class FileType : quint16 { Icon = 1, Cursor = 2 };

void putWord(QByteArray& bytes, quint16 value)
{
    char little[2];
    qToLittleEndian(value, little);
    bytes.append(little, 2);
}

void putLong(QByteArray& bytes, quint32 value)
{
    char little[4];
    qToLittleEndian(value, little);
    bytes.append(little, 4);
}

QByteArray bitmapBytes(const QImage& source)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width();
    const int height = picture.height();
    // Mask rows hold one bit per pixel, padded to whole 4-byte units: width 16 gives 4, and width
    // 48 gives 8.
    const int maskRowBytes = ((width + 31) / 32) * 4;

    QByteArray bytes;
    putLong(bytes, 40);               // header size
    putLong(bytes, quint32(width));
    // Twice the height, because the colour rows and the mask rows are stacked in one bitmap.
    putLong(bytes, quint32(height * 2)); // colour rows and mask rows
    putWord(bytes, 1);                // planes
    putWord(bytes, 32);               // bits per pixel
    putLong(bytes, 0);                // no compression
    // For 32 x 32 this is 4096 + 128 = 4224 bytes.
    putLong(bytes, quint32(width * height * 4 + maskRowBytes * height));
    for (int unused = 0; unused < 4; ++unused)
        putLong(bytes, 0);

    // Rows are written bottom-up, the last scan line first, for both the colour rows and the mask.
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x)
            putLong(bytes, row[x]); // 0xAARRGGBB little-endian is B, G, R, A
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray maskRow(maskRowBytes, '\0');
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(row[x]) == 0)
                maskRow[x / 8] = char(maskRow[x / 8] | (0x80 >> (x % 8)));
        bytes.append(maskRow);
    }
    return bytes;
}

QByteArray directoryFile(FileType type, const QList<QImage>& pictures, QPoint hotSpot)
{
    constexpr int directorySize = 6;
    constexpr int entrySize = 16;
    QList<QByteArray> bitmaps;
    for (const QImage& picture : pictures)
        bitmaps.append(bitmapBytes(picture));

    QByteArray file;
    putWord(file, 0);
    putWord(file, quint16(type));
    putWord(file, quint16(pictures.size()));
    // The first bitmap follows the directory: 22 bytes in for one picture, 86 for five.
    quint32 offset = quint32(directorySize + entrySize * pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage& picture = pictures.at(i);
        // The size field is one byte, so a width of 256 or more is stored as 0.
        file.append(char(picture.width() >= 256 ? 0 : picture.width()));
        file.append(char(picture.height() >= 256 ? 0 : picture.height()));
        file.append('\0'); // colour count
        file.append('\0'); // reserved
        if (type == FileType::Cursor) {
            putWord(file, quint16(hotSpot.x()));
            putWord(file, quint16(hotSpot.y()));
        } else {
            putWord(file, 1);  // planes
            putWord(file, 32); // bits per pixel
        }
        putLong(file, quint32(bitmaps.at(i).size()));
        putLong(file, offset);
        offset += quint32(bitmaps.at(i).size());
    }
    for (const QByteArray& bitmap : bitmaps)
        file.append(bitmap);
    return file;
}

} // namespace

QByteArray iconFileBytes(const QList<QImage>& pictures)
{
    // The hot spot is only written for cursors, so an empty point serves.
    return directoryFile(FileType::Icon, pictures, {});
}

QByteArray cursorFileBytes(const QImage& picture, QPoint hotSpot)
{
    return directoryFile(FileType::Cursor, {picture}, hotSpot);
}
