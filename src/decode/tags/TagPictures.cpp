/*
 * Finds one usable picture in a file's tags. picturesOf chooses readers by the file's TagLib
 * class, or else by the class of its single tag, and joins their lists in a fixed order. Each
 * reader flattens its tag kind into FoundPicture, noting whether the tag marks the picture as
 * front cover. coverPictureOf walks that list and keeps only what imageOf turns into a
 * FilePicture.
 */
#include "decode/tags/TagPictures.h"

#include "decode/tags/TagText.h"

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <cstring>
#include <string_view>

namespace tessaloop::decode {

namespace {

// A picture as a tag holds it, before its bytes are looked at.
struct FoundPicture {
    TagLib::ByteVector data;
    TagLib::String description;
    bool frontCover = false;
};
using FoundPictures = std::vector<FoundPicture>;

bool startsWith(const std::vector<std::uint8_t>& data, std::string_view bytes, std::size_t at = 0)
{
    // The size check runs first, so memcmp never reads past the vector; data that is too short
    // gives false.
    return data.size() >= at + bytes.size() && std::memcmp(data.data() + at, bytes.data(), bytes.size()) == 0;
}

FoundPictures fromId3v2(const TagLib::ID3v2::Tag* tag)
{
    using TagLib::ID3v2::AttachedPictureFrame;
    FoundPictures pictures;
    // A null tag walks an empty FrameList and gives no pictures; frames that are not an
    // AttachedPictureFrame are skipped.
    for (const TagLib::ID3v2::Frame* frame : tag ? tag->frameList("APIC") : TagLib::ID3v2::FrameList()) {
        if (const auto* p = dynamic_cast<const AttachedPictureFrame*>(frame))
            pictures.push_back({p->picture(), p->description(), p->type() == AttachedPictureFrame::FrontCover});
    }
    return pictures;
}

FoundPictures fromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& list)
{
    FoundPictures pictures;
    for (const TagLib::FLAC::Picture* p : list)
        pictures.push_back({p->data(), p->description(), p->type() == TagLib::FLAC::Picture::FrontCover});
    return pictures;
}

// MP4 says nothing of what a cover shows: the first is taken as the front.
FoundPictures fromMp4(const TagLib::MP4::Tag* tag)
{
    FoundPictures pictures;
    if (!tag || !tag->contains("covr"))
        return pictures;
    // pictures.empty() holds only while the first cover is pushed, so that one alone is flagged
    // front.
    for (const TagLib::MP4::CoverArt& cover : tag->item("covr").toCoverArtList())
        pictures.push_back({cover.data(), {}, pictures.empty()});
    return pictures;
}

FoundPictures fromAsf(const TagLib::ASF::Tag* tag)
{
    FoundPictures pictures;
    if (!tag || !tag->contains("WM/Picture"))
        return pictures;
    for (const TagLib::ASF::Attribute& attribute : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture p = attribute.toPicture();
        pictures.push_back({p.picture(), p.description(), p.type() == TagLib::ASF::Picture::FrontCover});
    }
    return pictures;
}

// An APEv2 picture item holds the picture's file name, a zero byte, then
// the picture.
FoundPictures fromApe(const TagLib::APE::Tag* tag)
{
    FoundPictures pictures;
    if (!tag)
        return pictures;
    for (const auto& [key, item] : tag->itemListMap()) {
        // Keys compare upper-cased, so "Cover Art" in any case counts, but only "COVER ART
        // (FRONT)" is flagged front; items that are not binary are skipped.
        if (!key.upper().startsWith("COVER ART") || item.type() != TagLib::APE::Item::Binary)
            continue;
        const TagLib::ByteVector value = item.binaryData();
        // With no zero byte, find gives -1: the name stays empty and mid(0) keeps the whole value
        // as the picture. With "a.jpg", a zero byte and 100 image bytes, nameEnd is 5 and the
        // picture is the 100 bytes from 6.
        const int nameEnd = value.find('\0');
        const TagLib::ByteVector name = nameEnd < 0 ? TagLib::ByteVector() : value.mid(0, unsigned(nameEnd));
        pictures.push_back({value.mid(unsigned(nameEnd + 1)), TagLib::String(name, TagLib::String::UTF8),
                            key.upper() == "COVER ART (FRONT)"});
    }
    return pictures;
}

FoundPictures joined(FoundPictures first, const FoundPictures& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

FoundPictures picturesOf(TagLib::File& file)
{
    // List order matters when nothing is marked front: for MPEG, ID3v2 pictures come before APEv2
    // ones; for FLAC, picture blocks come before ID3v2 frames.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&file))
        return joined(fromId3v2(mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr),
                      fromApe(mpeg->hasAPETag() ? mpeg->APETag() : nullptr));
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&file))
        return joined(fromFlacPictures(flac->pictureList()),
                      fromId3v2(flac->hasID3v2Tag() ? flac->ID3v2Tag() : nullptr));
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(&file))
        return fromApe(ape->APETag());
    if (auto* wavPack = dynamic_cast<TagLib::WavPack::File*>(&file))
        return fromApe(wavPack->APETag());
    if (auto* musepack = dynamic_cast<TagLib::MPC::File*>(&file))
        return fromApe(musepack->APETag());
    // Ogg, MP4, ASF, WAV, AIFF and TrueAudio files have one kind of tag
    // with pictures.
    TagLib::Tag* tag = file.tag();
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(tag))
        return fromFlacPictures(xiph->pictureList());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::Tag*>(tag))
        return fromMp4(mp4);
    if (auto* asf = dynamic_cast<TagLib::ASF::Tag*>(tag))
        return fromAsf(asf);
    // Any other tag casts to a null ID3v2 tag here and gives no pictures.
    return fromId3v2(dynamic_cast<TagLib::ID3v2::Tag*>(tag));
}

std::optional<FilePicture> imageOf(const FoundPicture& found)
{
    // Empty or oversized data is refused before the copy below.
    if (found.data.isEmpty() || found.data.size() > FilePicture::coverLimit)
        return std::nullopt;
    FilePicture picture;
    picture.data.assign(found.data.begin(), found.data.end());
    picture.mimeType = imageMimeType(picture.data);
    if (picture.mimeType.empty())
        return std::nullopt;
    picture.description = boundedTagText(found.description.to8Bit(true));
    return picture;
}

} // namespace

// WebP needs "RIFF" at 0 and "WEBP" at 8, so data under 12 bytes never matches it.
std::string imageMimeType(const std::vector<std::uint8_t>& data)
{
    if (startsWith(data, "\xFF\xD8\xFF"))
        return "image/jpeg";
    if (startsWith(data, "\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (startsWith(data, "GIF87a") || startsWith(data, "GIF89a"))
        return "image/gif";
    if (startsWith(data, "RIFF") && startsWith(data, "WEBP", 8))
        return "image/webp";
    return {};
}

std::optional<FilePicture> coverPictureOf(TagLib::File& file)
{
    std::optional<FilePicture> first;
    // Once first holds a picture, only front covers are still tried. A first entry that imageOf
    // rejects leaves first empty, so the next entry gets the chance. With [back PNG, front of
    // unknown bytes, front JPEG], first becomes the PNG, the second is rejected, and the JPEG is
    // returned.
    for (const FoundPicture& found : picturesOf(file)) {
        if (first && !found.frontCover)
            continue;
        std::optional<FilePicture> image = imageOf(found);
        if (image && found.frontCover)
            return image;
        if (!first)
            first = std::move(image);
    }
    return first;
}

} // namespace tessaloop::decode
