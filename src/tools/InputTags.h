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

// What the joined file can take over from one input's tags, as the decoder
// reported them (its "tag" and "cover" lines, tools/DecoderReports.h):
// texts bounded and free of control characters, a cover only of a known
// image format. The decoder's own, read from the file, are its FileTags
// (decode/FileTags.h). The texts are the fields of
// formats/DecoderReportWords.h, by the same names.
struct InputTags {
    QString title = {};
    QString artist = {};
    QString album = {};
    QString albumArtist = {};
    QString year = {};
    QString genre = {};
    QString composer = {};
    std::optional<TagPicture> cover = {}; // its front cover, or else its first picture
};

} // namespace tessaloop
