/*
 * Builds the raw bytes of tags that can sit around MP3 audio, with sizes chosen by the caller, and
 * with size fields that some builders let lie.
 */
#include "TagBytes.h"

#include "DecodeFixtures.h"

#include <QRandomGenerator>

namespace tessaloop::testing {

namespace {

QByteArray littleEndian(quint32 value)
{
    QByteArray bytes;
    for (const int shift : {0, 8, 16, 24})
        bytes.append(char(value >> shift & 0xFF));
    return bytes;
}

} // namespace

QByteArray id3v1Tag()
{
    // 3 + 30 + 95 = 128 bytes, the fixed ID3v1 length, with a title made of T's.
    return "TAG" + QByteArray(30, 'T').append(QByteArray(95, '\0'));
}

QByteArray apeTag(const QByteArray& value, bool withHeader, quint32 claimedSize)
{
    const QByteArray item = littleEndian(quint32(value.size())) + littleEndian(0) + "Comment" + '\0' + value;
    // The APEv2 size counts the item and the 32-byte footer, but not the header.
    const quint32 size = claimedSize != 0 ? claimedSize : quint32(item.size() + 32);
    const auto frame = [&](quint32 flags) {
        return "APETAGEX" + littleEndian(2000) + littleEndian(size) + littleEndian(1) + littleEndian(flags)
            + QByteArray(8, '\0');
    };
    // Both frames set the contains-header bit, and only the header adds the is-header bit.
    const quint32 hasHeader = withHeader ? 0x80000000u : 0;
    return (withHeader ? frame(hasHeader | 0x20000000u) : QByteArray()) + item + frame(hasHeader);
}

QByteArray apeTag(qsizetype valueBytes, bool withHeader)
{
    return apeTag(QByteArray(valueBytes, 'c'), withHeader);
}

QByteArray lyrics3v2Tag(int claimedSize)
{
    const QByteArray content = "LYRICSBEGININD0000211LYR00011[00:01]hello";
    const int size = claimedSize >= 0 ? claimedSize : int(content.size());
    // The size is written as six digits, so 3000 becomes 003000.
    return content + QByteArray::number(size).rightJustified(6, '0') + "LYRICS200";
}

QByteArray appendedId3v24Tag(qsizetype pictureBytes)
{
    QByteArray picture("\xFF\xD8\xFF\xE0", 4);
    // The generator is seeded, so each run builds the same picture bytes.
    QRandomGenerator bytes(7);
    while (picture.size() < pictureBytes)
        picture.append(char(bytes.bounded(256)));
    const QByteArray data = QByteArray(1, '\0') + "image/jpeg" + '\0' + '\3' + '\0' + picture;
    const QByteArray frame = "APIC" + id3v2Size(data.size()) + QByteArray(2, '\0') + data;
    const QByteArray sizeAndFlags = QByteArray("\x04\x00\x10", 3) + id3v2Size(frame.size());
    return "ID3" + sizeAndFlags + frame + "3DI" + sizeAndFlags;
}

QByteArray id3v23TagWithFooterFlag()
{
    QByteArray tag = id3v2TagOfFrames(3);
    // Byte 5 is the ID3v2 flags byte; writing it whole leaves only the footer bit set.
    tag[5] = char(0x10);
    return tag;
}

} // namespace tessaloop::testing
