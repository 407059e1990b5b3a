#pragma once

#include <QByteArray>

namespace tessaloop::testing {

// The bytes of tags that are put around the audio of an MP3 file.

QByteArray id3v1Tag();

// An APEv2 tag with one item of value, footer and maybe header; a
// claimedSize other than 0 is what its size fields say instead of the truth.
QByteArray apeTag(const QByteArray& value, bool withHeader, quint32 claimedSize = 0);
// The same with a text value of valueBytes.
QByteArray apeTag(qsizetype valueBytes, bool withHeader);

// A Lyrics3 v2 tag; its size field says claimedSize when that is not -1.
QByteArray lyrics3v2Tag(int claimedSize = -1);

// An ID3v2.4 tag with a footer ("3DI"), as a tag appended after the audio
// is written, holding a picture of pictureBytes that are not all text.
QByteArray appendedId3v24Tag(qsizetype pictureBytes);

// An ID3v2.3 tag with the flag that only version 4 gives a meaning (a footer
// follows); here no footer follows.
QByteArray id3v23TagWithFooterFlag();

} // namespace tessaloop::testing
