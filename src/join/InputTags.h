#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessaloop {

struct TagPicture {
    QByteArray data;
    QString mimeType;
    QString description;
};

// What the joined file can take over from one input's tags.
struct InputTags {
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    QString year;
    QString genre;
    QString composer;
    std::optional<TagPicture> cover; // its front cover, or else its first picture
};

enum class PictureWanted { No, Yes };

// Reads an input's tags with TagLib, in whatever format it keeps them:
// ID3v1, ID3v2, APEv2, Vorbis comments in FLAC and Ogg, MP4 atoms, ID3v2 in
// WAV and AIFF. A file whose tags cannot be read has none.
InputTags readInputTags(const QString& path, PictureWanted picture = PictureWanted::Yes);

} // namespace tessaloop
