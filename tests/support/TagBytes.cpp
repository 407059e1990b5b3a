/*
 * Builds tag bytes by hand: ID3v2 tags and frames, unsynchronisation, chapter frames nested to any
 * depth, APEv2, Lyrics3 v2 and ID3v1 tags, picture noise, and a zlib stream of many zeros. Small
 * helpers write integers big-endian, little-endian or as ID3v2's seven-bit size. The builders join
 * these with headers whose sizes are computed from the bytes they frame, unless a claimed size is
 * passed.
 */
#include "TagBytes.h"

#include <QByteArrayList>
#include <QRandomGenerator>

#include <zlib.h>

namespace tessaloop::testing {

namespace {

// The most significant byte comes first, so 0x01020304 gives 01 02 03 04.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char(value >> shift & 0xFF));
    return bytes;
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
    // Each byte keeps its high bit clear, and only sizes below 2^28 fit. For example, 200 gives 00
    // 00 01 48.
    for (const int shift : {21, 14, 7, 0})
        bytes.append(char(size >> shift & 0x7F));
    return bytes;
}

QByteArray id3v23Tag(const QByteArray& frames)
{
    return id3v2Tag(3, frames);
}

QByteArray id3v2Tag(int version, const QByteArray& frames, char flags)
{
    // The header is "ID3", the major version, revision 0, the flags, then the seven-bit size of
    // the frames alone, which leaves out these 10 bytes.
    return "ID3" + QByteArray(1, char(version)) + '\0' + flags + id3v2Size(frames.size()) + frames;
}

QByteArray id3v2Frame(int version, const QByteArray& id, const QByteArray& data, const QByteArray& flags)
{
    // A data size of 200 is written 00 00 01 48 for version 4 and 00 00 00 C8 for version 3.
    const QByteArray size = version > 3 ? id3v2Size(data.size()) : bigEndian(quint32(data.size()));
    return id + size + flags + data;
}

QByteArray unsynchronised(const QByteArray& bytes)
{
    QByteArray result;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        result += bytes[at];
        // A zero follows a 0xFF byte when the next byte is zero, 0xE0 or above, or absent. So FF
        // E0 becomes FF 00 E0, while FF 41 stays as it is.
        const bool zeroNeeded = at + 1 == bytes.size() || bytes[at + 1] == '\0' || quint8(bytes[at + 1]) >= 0xE0;
        if (quint8(bytes[at]) == 0xFF && zeroNeeded)
            result += '\0';
    }
    return result;
}

QByteArray zlibStreamWithZeros(const QByteArray& prefix, qint64 zeroCount)
{
    constexpr qint64 block = 1 << 20;
    // Zero-initialised, so zlib uses its default allocator.
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // Each part ends in a full flush, which forgets what came before: a
    // part of zeros inflates the same wherever it is repeated.
    const auto deflated = [&stream](const QByteArray& input) {
        // The buffer is sized from deflateBound plus some slack so that one flushed deflate call
        // fits, and the unused tail is cut off afterwards.
        QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = uInt(output.size());
        deflate(&stream, Z_FULL_FLUSH);
        output.truncate(output.size() - stream.avail_out);
        return output;
    };
    // Only this first call emits the zlib header, because the same stream carries on across all
    // the calls.
    QByteArray zlib = deflated(prefix); // with the stream's header
    const QByteArray zeros = deflated(QByteArray(block, '\0'));
    // For example, 2.5 MiB of zeros gives two copies of the 1 MiB part, then a part of 524288
    // zeros.
    for (qint64 count = 0; count < zeroCount / block; ++count)
        zlib += zeros;
    zlib += deflated(QByteArray(zeroCount % block, '\0'));
    deflateEnd(&stream);
    // The stream is never finished with Z_FINISH, so its end is appended by hand, followed by the
    // checksum.
    zlib += QByteArray("\x03\x00", 2); // the last block, empty
    // Zeros leave the first sum of Adler-32 at 1 and add it to the second.
    const uLong zerosChecksum = uLong(zeroCount % 65521) << 16 | 1;
    const uLong prefixChecksum = adler32(1, reinterpret_cast<const Bytef*>(prefix.data()), uInt(prefix.size()));
    // adler32_combine needs the zeros' length to join the two checksums. The trailer is
    // big-endian, as zlib requires.
    return zlib + bigEndian(quint32(adler32_combine(prefixChecksum, zerosChecksum, z_off_t(zeroCount))));
}

QByteArray id3v2TagOfFrames(int count)
{
    QByteArray frames;
    for (int frame = 0; frame < count; ++frame) {
        // Each data block is encoding 0, the frame number as description, a zero, then "v". Frame
        // 12 gives 5 bytes.
        const QByteArray data = '\0' + QByteArray::number(frame) + '\0' + 'v';
        // Only the last of the four size bytes is set, which is enough for data of up to 255
        // bytes. Two zero flag bytes follow.
        frames += "TXXX" + QByteArray(3, '\0') + char(data.size()) + QByteArray(2, '\0') + data;
    }
    return id3v23Tag(frames);
}

QByteArray id3v2TagOfNestedChapters(const QByteArray& chapterFrameId, int depth, const QString& title)
{
    const QByteArray titleFrame = id3v2Frame(3, "TIT2", '\0' + title.toLatin1());
    const QByteArray innermostTitle = id3v2Frame(3, "TIT2", QByteArray("\0Nested", 7));
    const QByteArray fields = chapterFields(chapterFrameId);
    // From the innermost frame out, each header saying how much it holds;
    // the bytes are then laid from the outermost in, without copying any
    // level's contents again.
    QByteArrayList headers;
    quint32 held = quint32(innermostTitle.size());
    for (int level = 0; level < depth; ++level) {
        const quint32 frameSize = quint32(fields.size()) + held;
        headers.append(chapterFrameId + bigEndian(frameSize) + QByteArray(2, '\0') + fields);
        // With CTOC's 4 bytes of fields and the 17-byte innermost title, level one's frame size is
        // 21 and held is 31. Level two's frame size is 35 and held is 45.
        held = 10 + frameSize;
    }
    QByteArray nested;
    nested.reserve(qsizetype(held));
    // headers[0] belongs to the innermost frame, so the outermost header is written first. The
    // innermost title, which the innermost header counts, follows all the headers.
    for (qsizetype level = headers.size() - 1; level >= 0; --level)
        nested += headers[level];
    return id3v23Tag(titleFrame + nested + innermostTitle);
}

QByteArray pictureBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    QRandomGenerator random(seed);
    // A size below 4 still returns the four opening bytes.
    while (bytes.size() < size)
        bytes.append(char(random.bounded(256)));
    return bytes;
}

QByteArray id3v1Tag()
{
    // The tag is 128 bytes: the marker, a 30-byte title of 'T's, then zeros.
    return "TAG" + QByteArray(30, 'T').append(QByteArray(95, '\0'));
}

QByteArray apeTag(const QByteArray& value, bool withHeader, quint32 claimedSize)
{
    // The item is the value's length, item flags 0, the key "Comment" ending in a zero, then the
    // value.
    const QByteArray item = littleEndian(quint32(value.size())) + littleEndian(0) + "Comment" + '\0' + value;
    // The true size counts the item and the 32-byte footer but not the header. A 5-byte value
    // gives an item of 21 bytes and a size of 53.
    const quint32 size = claimedSize != 0 ? claimedSize : quint32(item.size() + 32);
    const auto frame = [&](quint32 flags) {
        return "APETAGEX" + littleEndian(2000) + littleEndian(size) + littleEndian(1) + littleEndian(flags)
            + QByteArray(8, '\0');
    };
    const quint32 hasHeader = withHeader ? 0x80000000u : 0;
    // The header, when present, comes first and carries 0x20000000 as well as the has-header bit.
    // The footer carries only that bit.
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
    // By default the size is the content's 41 bytes, written "000041".
    return content + QByteArray::number(size).rightJustified(6, '0') + "LYRICS200";
}

QByteArray appendedId3v24Tag(qsizetype pictureSize)
{
    const QByteArray picture = pictureBytes(pictureSize, 7);
    // The data is encoding 0, the MIME type and its zero, picture type byte 3, an empty
    // description's zero, then the picture.
    const QByteArray data = QByteArray(1, '\0') + "image/jpeg" + '\0' + '\3' + '\0' + picture;
    const QByteArray frame = "APIC" + id3v2Size(data.size()) + QByteArray(2, '\0') + data;
    const QByteArray sizeAndFlags = QByteArray("\x04\x00\x10", 3) + id3v2Size(frame.size());
    // The footer repeats the header's fields behind "3DI", so a reader can find the tag from the
    // end of the file.
    return "ID3" + sizeAndFlags + frame + "3DI" + sizeAndFlags;
}

QByteArray id3v23TagWithFooterFlag()
{
    QByteArray tag = id3v2TagOfFrames(3);
    // Byte 5 is the header's flags byte, after "ID3" and the two version bytes.
    tag[5] = char(0x10);
    return tag;
}

} // namespace tessaloop::testing
