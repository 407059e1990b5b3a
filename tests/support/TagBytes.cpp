#include "TagBytes.h"

#include <QByteArrayList>
#include <QRandomGenerator>

namespace tessaloop::testing {

namespace {

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char(value >> shift & 0xFF));
    return bytes;
}

QByteArray id3v23Frame(const QByteArray& id, const QByteArray& data)
{
    return id + bigEndian(quint32(data.size())) + QByteArray(2, '\0') + data;
}

// What a chapter frame holds before the frames within it: its element id,
// then a chapter's start and end (times, offsets), or a table of contents'
// flags (top level, ordered) and its count of child elements (none).
QByteArray chapterFields(const QByteArray& chapterFrameId)
{
    if (chapterFrameId == "CHAP")
        return QByteArray("c\0", 2) + QByteArray(16, '\0');
    return QByteArray("t\0\x03\x00", 4);
}

QByteArray littleEndian(quint32 value)
{
    QByteArray bytes;
    for (const int shift : {0, 8, 16, 24})
        bytes.append(char(value >> shift & 0xFF));
    return bytes;
}

} // namespace

QByteArray id3v2Size(qint64 size)
{
    QByteArray bytes;
    for (const int shift : {21, 14, 7, 0})
        bytes.append(char(size >> shift & 0x7F));
    return bytes;
}

QByteArray id3v23Tag(const QByteArray& frames)
{
    return QByteArray("ID3\x03\x00\x00", 6) + id3v2Size(frames.size()) + frames;
}

QByteArray id3v2TagOfFrames(int count)
{
    QByteArray frames;
    for (int frame = 0; frame < count; ++frame) {
        const QByteArray data = '\0' + QByteArray::number(frame) + '\0' + 'v';
        frames += "TXXX" + QByteArray(3, '\0') + char(data.size()) + QByteArray(2, '\0') + data;
    }
    return id3v23Tag(frames);
}

QByteArray id3v2TagOfNestedChapters(const QByteArray& chapterFrameId, int depth, const QString& title)
{
    const QByteArray titleFrame = id3v23Frame("TIT2", '\0' + title.toLatin1());
    const QByteArray innermostTitle = id3v23Frame("TIT2", QByteArray("\0Nested", 7));
    const QByteArray fields = chapterFields(chapterFrameId);
    // From the innermost frame out, each header saying how much it holds;
    // the bytes are then laid from the outermost in, without copying any
    // level's contents again.
    QByteArrayList headers;
    quint32 held = quint32(innermostTitle.size());
    for (int level = 0; level < depth; ++level) {
        const quint32 frameSize = quint32(fields.size()) + held;
        headers.append(chapterFrameId + bigEndian(frameSize) + QByteArray(2, '\0') + fields);
        held = 10 + frameSize;
    }
    QByteArray nested;
    nested.reserve(qsizetype(held));
    for (qsizetype level = headers.size() - 1; level >= 0; --level)
        nested += headers[level];
    return id3v23Tag(titleFrame + nested + innermostTitle);
}

QByteArray pictureBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    QRandomGenerator random(seed);
    while (bytes.size() < size)
        bytes.append(char(random.bounded(256)));
    return bytes;
}

QByteArray id3v1Tag()
{
    return "TAG" + QByteArray(30, 'T').append(QByteArray(95, '\0'));
}

QByteArray apeTag(const QByteArray& value, bool withHeader, quint32 claimedSize)
{
    const QByteArray item = littleEndian(quint32(value.size())) + littleEndian(0) + "Comment" + '\0' + value;
    const quint32 size = claimedSize != 0 ? claimedSize : quint32(item.size() + 32);
    const auto frame = [&](quint32 flags) {
        return "APETAGEX" + littleEndian(2000) + littleEndian(size) + littleEndian(1) + littleEndian(flags)
            + QByteArray(8, '\0');
    };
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
    return content + QByteArray::number(size).rightJustified(6, '0') + "LYRICS200";
}

QByteArray appendedId3v24Tag(qsizetype pictureSize)
{
    const QByteArray picture = pictureBytes(pictureSize, 7);
    const QByteArray data = QByteArray(1, '\0') + "image/jpeg" + '\0' + '\3' + '\0' + picture;
    const QByteArray frame = "APIC" + id3v2Size(data.size()) + QByteArray(2, '\0') + data;
    const QByteArray sizeAndFlags = QByteArray("\x04\x00\x10", 3) + id3v2Size(frame.size());
    return "ID3" + sizeAndFlags + frame + "3DI" + sizeAndFlags;
}

QByteArray id3v23TagWithFooterFlag()
{
    QByteArray tag = id3v2TagOfFrames(3);
    tag[5] = char(0x10);
    return tag;
}

} // namespace tessaloop::testing
