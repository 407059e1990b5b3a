#pragma once

#include <QByteArray>
#include <QString>

namespace tessaloop::testing {

// The bytes of tags that are put around the audio of an MP3 file, written
// by hand where a tag library would not write them so (too many frames,
// frames nested deep, sizes that lie).

// An ID3v2 size: seven bits in each of four bytes.
QByteArray id3v2Size(qint64 size);

// An ID3v2.3 tag of the frames, without extended header or padding.
QByteArray id3v23Tag(const QByteArray& frames);

// An ID3v2 tag of version 3 or 4 with the flags (0x80: unsynchronised).
QByteArray id3v2Tag(int version, const QByteArray& frames, char flags = 0);

// An ID3v2 frame of version 3 (its size in eight bits a byte) or 4 (seven).
QByteArray id3v2Frame(int version, const QByteArray& id, const QByteArray& data,
                      const QByteArray& flags = QByteArray(2, '\0'));

// ID3v2's unsynchronisation: a zero after each 0xFF byte that a zero, a
// byte from 0xE0 or the end follows.
QByteArray unsynchronised(const QByteArray& bytes);

// A zlib stream of prefix followed by zeroCount zero bytes, as a compressed
// ID3v2 frame holds its data; made at once for hundreds of megabytes, of
// one compressed block of zeros repeated.
QByteArray zlibStreamWithZeros(const QByteArray& prefix, qint64 zeroCount);

// An ID3v2.3 tag of count small frames, each of a name of its own: what
// costs FFmpeg's own reader of such tags time that grows with its square.
QByteArray id3v2TagOfFrames(int count);

// An ID3v2.3 tag of a title frame, then one frame of chapterFrameId ("CHAP"
// or "CTOC") that holds another, depth deep, the innermost holding a title
// of its own: what TagLib parses one level of its stack at a time.
QByteArray id3v2TagOfNestedChapters(const QByteArray& chapterFrameId, int depth, const QString& title);

// Bytes that open like a JPEG picture, then noise from seed.
QByteArray pictureBytes(qsizetype size, quint32 seed);

QByteArray id3v1Tag();

// An APEv2 tag with one item of value, footer and maybe header; a
// claimedSize other than 0 is what its size fields say instead of the truth.
QByteArray apeTag(const QByteArray& value, bool withHeader, quint32 claimedSize = 0);
// The same with a text value of valueBytes.
QByteArray apeTag(qsizetype valueBytes, bool withHeader);

// A Lyrics3 v2 tag; its size field says claimedSize when that is not -1.
QByteArray lyrics3v2Tag(int claimedSize = -1);

// An ID3v2.4 tag with a footer ("3DI"), as a tag appended after the audio
// is written, holding a picture of pictureSize bytes that are not all text.
QByteArray appendedId3v24Tag(qsizetype pictureSize);

// An ID3v2.3 tag with the flag that only version 4 gives a meaning (a footer
// follows); here no footer follows.
QByteArray id3v23TagWithFooterFlag();

} // namespace tessaloop::testing
