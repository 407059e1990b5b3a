#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace tessaloop::testing {

// The kinds of tag an input can carry; each goes with the containers that
// have it (the file name's extension says which container).
enum class TagFormat {
    None,
    Id3v24,  // .mp3
    Id3v23,  // .mp3
    Id3v1,   // .mp3, alone
    Ape,     // .mp3, alone
    Vorbis,  // .flac (pictures as picture blocks), .ogg (as METADATA_BLOCK_PICTURE)
    Mp4,     // .m4a
    RiffId3, // .wav, .aiff
};

struct PictureToWrite {
    QByteArray data;
    bool frontCover = true; // else the back cover
    QString mimeType = QStringLiteral("image/jpeg");
};

struct TagsToWrite {
    QMap<QString, QString> fields = {}; // TagLib's property names: TITLE, ARTIST, ...
    QList<PictureToWrite> pictures = {};
};

// An audio file of what ffmpeg makes of lavfiGraph, in the container of
// path's extension (MP3 by LAME, with its header), with tags written by
// TagLib. False when either fails. Pictures to put in: pictureBytes()
// in TagBytes.h.
bool makeTaggedFile(const QString& path, const QString& lavfiGraph, TagFormat format, const TagsToWrite& tags);

} // namespace tessaloop::testing
