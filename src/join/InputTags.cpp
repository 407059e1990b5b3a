/*
 * Reads the text fields a joined file can take over from one input, through TagLib's
 * format-independent property map. It adds the cover picture only when asked. Keys are tried in
 * order, and the date is cut down to a year.
 */
#include "join/InputTags.h"

#include "join/InputPictures.h"

#include <QFile>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

namespace tessaloop {

namespace {

// The first of the keys that the file has.
QString propertyText(const TagLib::PropertyMap& properties, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const auto found = properties.find(key);
        if (found != properties.end())
            return QString::fromUtf8(found->second.toString(" / ").toCString(true)).trimmed();
    }
    return {};
}

// The first four digits in a row: "2019", "2019-05-03" and "03.05.2019"
// all give 2019.
QString yearOf(const QString& date)
{
    // For "03.05.2019" the count resets at each dot, reaches 4 at the final 9, and mid(at - 3, 4)
    // gives "2019"; "12345" gives "1234".
    qsizetype digitsInARow = 0;
    for (qsizetype at = 0; at < date.size(); ++at) {
        const bool digit = date[at] >= u'0' && date[at] <= u'9';
        digitsInARow = digit ? digitsInARow + 1 : 0;
        if (digitsInARow == 4)
            return date.mid(at - 3, 4);
    }
    return {};
}

} // namespace

InputTags readInputTags(const QString& path, PictureWanted picture)
{
#ifdef Q_OS_WIN
    const std::wstring name = path.toStdWString();
    // The false asks TagLib for tags only, not audio properties; Windows takes the path as wide
    // text, elsewhere it is encoded as the file system expects.
    TagLib::FileRef file(name.c_str(), false);
#else
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileRef file(name.constData(), false);
#endif
    // A file TagLib cannot open, or whose format it does not know, gives empty tags and no cover.
    if (file.isNull())
        return {};

    const TagLib::PropertyMap properties = file.file()->properties();
    InputTags tags;
    tags.title = propertyText(properties, {"TITLE"});
    tags.artist = propertyText(properties, {"ARTIST"});
    tags.album = propertyText(properties, {"ALBUM"});
    // Vorbis comments name it as each tagger likes (FFmpeg: "album_artist").
    tags.albumArtist = propertyText(properties, {"ALBUMARTIST", "ALBUM ARTIST", "ALBUM_ARTIST"});
    tags.year = yearOf(propertyText(properties, {"DATE"}));
    tags.genre = propertyText(properties, {"GENRE"});
    tags.composer = propertyText(properties, {"COMPOSER"});
    if (picture == PictureWanted::Yes)
        tags.cover = coverPictureOf(*file.file());
    return tags;
}

} // namespace tessaloop
