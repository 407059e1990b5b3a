/*
 * Reads the text tags, and the cover picture when wanted, of an open audio file with TagLib.
 * readFileTags wraps the descriptor in a TagStream that limits inflated ID3v2 frames, tagFileOf
 * picks the TagLib file class for the layout, and tagsOf takes the wanted fields from TagLib's
 * property map, each bounded by boundedTagText. A layout of none, an invalid file, a possible
 * chapter frame in a WAV or AIFF tag, an oversized file or an exception all give empty tags rather
 * than an error.
 */
#include "decode/tags/FileTags.h"

#include "decode/tags/ChapterFrames.h"
#include "decode/tags/TagPictures.h"
#include "decode/tags/TagStream.h"
#include "decode/tags/TagText.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

#include <climits>
#include <memory>
#include <exception>

namespace tessaloop::decode {

namespace {

// Tags only: the audio's properties are FFmpeg's to read.
constexpr bool noAudioProperties = false;

// Returns null for TagLayout::none and for a WAV or AIFF file whose ID3v2 chunks may hold
// chapters. Only the MPEG, FLAC and TrueAudio readers are given the chapterless factory; the
// others are built without one.
std::unique_ptr<TagLib::File> tagFileOf(TagStream& stream, TagLayout layout)
{
    using std::make_unique;
    // Never the singleton of TagLib: it parses chapters (ChapterFrames.h).
    auto* const id3v2Frames = ChapterlessFrameFactory::instance();
    switch (layout) {
    case TagLayout::none:
        break;
    case TagLayout::mpeg:
        return make_unique<TagLib::MPEG::File>(&stream, id3v2Frames, noAudioProperties);
    case TagLayout::flac:
        return make_unique<TagLib::FLAC::File>(&stream, id3v2Frames, noAudioProperties);
    case TagLayout::oggVorbis:
        return make_unique<TagLib::Ogg::Vorbis::File>(&stream, noAudioProperties);
    case TagLayout::oggOpus:
        return make_unique<TagLib::Ogg::Opus::File>(&stream, noAudioProperties);
    case TagLayout::oggFlac:
        return make_unique<TagLib::Ogg::FLAC::File>(&stream, noAudioProperties);
    case TagLayout::oggSpeex:
        return make_unique<TagLib::Ogg::Speex::File>(&stream, noAudioProperties);
    case TagLayout::mp4:
        return make_unique<TagLib::MP4::File>(&stream, noAudioProperties);
    case TagLayout::asf:
        return make_unique<TagLib::ASF::File>(&stream, noAudioProperties);
    case TagLayout::wav:
        // The check reads the stream and restores its position, so TagLib starts where it
        // otherwise would.
        if (riffId3MayHoldChapters(stream, false))
            break;
        return make_unique<TagLib::RIFF::WAV::File>(&stream, noAudioProperties);
    case TagLayout::aiff:
        if (riffId3MayHoldChapters(stream, true))
            break;
        return make_unique<TagLib::RIFF::AIFF::File>(&stream, noAudioProperties);
    case TagLayout::ape:
        return make_unique<TagLib::APE::File>(&stream, noAudioProperties);
    case TagLayout::wavPack:
        return make_unique<TagLib::WavPack::File>(&stream, noAudioProperties);
    case TagLayout::musepack:
        return make_unique<TagLib::MPC::File>(&stream, noAudioProperties);
    case TagLayout::trueAudio:
        return make_unique<TagLib::TrueAudio::File>(&stream, id3v2Frames, noAudioProperties);
    }
    // Reached from none, from the two chapter cases, and from any layout value outside the listed
    // ones.
    return nullptr;
}

// The first of the keys that the file has.
std::string propertyText(const TagLib::PropertyMap& properties, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const auto found = properties.find(key);
        if (found != properties.end())
            return boundedTagText(found->second.toString(" / ").to8Bit(true));
    }
    return {};
}

// The first four digits in a row: "2019", "2019-05-03" and "03.05.2019"
// all give 2019.
std::string yearOf(const std::string& date)
{
    std::size_t digitsInARow = 0;
    for (std::size_t at = 0; at < date.size(); ++at) {
        // A non-digit resets the count, so 19-05 gives nothing and 12345 gives 1234.
        digitsInARow = date[at] >= '0' && date[at] <= '9' ? digitsInARow + 1 : 0;
        if (digitsInARow == 4)
            return date.substr(at - 3, 4);
    }
    return {};
}

FileTags tagsOf(TagLib::File& file, PictureWanted picture)
{
    const TagLib::PropertyMap properties = file.properties();
    FileTags tags;
    tags.title = propertyText(properties, {"TITLE"});
    tags.artist = propertyText(properties, {"ARTIST"});
    tags.album = propertyText(properties, {"ALBUM"});
    // Vorbis comments name it as each tagger likes (FFmpeg: "album_artist").
    tags.albumArtist = propertyText(properties, {"ALBUMARTIST", "ALBUM ARTIST", "ALBUM_ARTIST"});
    // Only the year of DATE is kept; without four digits in a row it stays empty.
    tags.year = yearOf(propertyText(properties, {"DATE"}));
    tags.genre = propertyText(properties, {"GENRE"});
    tags.composer = propertyText(properties, {"COMPOSER"});
    // The cover is read only when wanted, matching the picture allowance set in readFileTags.
    if (picture == PictureWanted::yes)
        tags.cover = coverPictureOf(file);
    return tags;
}

} // namespace

FileTags readFileTags(int descriptor, std::int64_t size, const std::string& name, TagLayout layout,
                      PictureWanted picture)
{
    // TagLib 1.13 counts positions in a long.
    if (size > LONG_MAX)
        return {};
    // The allowance follows the same picture choice, so without a cover no compressed picture
    // frame may inflate.
    TagStream stream(descriptor, long(size), name, inflationAllowance(picture));
    try {
        const std::unique_ptr<TagLib::File> file = tagFileOf(stream, layout);
        // No reader for the layout and a file TagLib could not parse both give empty tags.
        if (!file || !file->isValid())
            return {};
        return tagsOf(*file, picture);
    } catch (const std::exception&) {
        // A tag that takes more than the decoder's memory limit: the file
        // keeps its audio and loses its tags.
        return {};
    }
}

} // namespace tessaloop::decode
