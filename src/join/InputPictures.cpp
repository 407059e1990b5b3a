/*
 * Finds one cover picture in whatever tag a TagLib file keeps pictures in. It dispatches first on
 * the file's class and then on its tag's class. Each tag reader gathers its candidate pictures and
 * lets frontCoverOrFirst choose. pictureOf turns the choice into a TagPicture, guessing the type
 * from the content when the tag names none. coverPictureOf then drops a picture that is empty or
 * too large.
 */
#include "join/InputPictures.h"

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>

namespace tessaloop {

namespace {

// A picture larger than this is no cover: it would swell the joined
// file's tag, which has to stay below 256 MB in all.
constexpr qsizetype largestCoverBytes = 16 * 1024 * 1024;

QByteArray bytesOf(const TagLib::ByteVector& bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString textOf(const TagLib::String& text)
{
    // toCString(true) yields UTF-8, which fromUtf8 reads back.
    return QString::fromUtf8(text.toCString(true));
}

QString mimeTypeFromContent(const QByteArray& data)
{
    // The kind is told only from the leading bytes; WebP needs its mark at offset 8 as well as its
    // header at the start, and anything unmatched is application/octet-stream.
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (data.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (data.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    if (data.startsWith("BM"))
        return QStringLiteral("image/bmp");
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return QStringLiteral("application/octet-stream");
}

TagPicture pictureOf(QByteArray data, const TagLib::String& mimeType, const TagLib::String& description)
{
    // A type named in the tag is kept as given; only an empty one is guessed from the bytes.
    const QString type = mimeType.isEmpty() ? mimeTypeFromContent(data) : textOf(mimeType);
    return {std::move(data), type, textOf(description)};
}

template <typename Pictures, typename IsFrontCover, typename ToPicture>
std::optional<TagPicture> frontCoverOrFirst(const Pictures& pictures, IsFrontCover isFrontCover,
                                            ToPicture toPicture)
{
    // An empty list gives nothing; otherwise the first picture the predicate marks as front cover,
    // or the list's first when none is marked.
    if (pictures.isEmpty())
        return std::nullopt;
    const auto front = std::find_if(pictures.begin(), pictures.end(), isFrontCover);
    return toPicture(front != pictures.end() ? *front : pictures.front());
}

std::optional<TagPicture> fromId3v2(const TagLib::ID3v2::Tag* tag)
{
    if (!tag)
        return std::nullopt;
    using TagLib::ID3v2::AttachedPictureFrame;
    TagLib::List<const AttachedPictureFrame*> pictures;
    // The dynamic_cast skips any frame with the APIC id that is not of the attached-picture class.
    for (const TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        if (const auto* picture = dynamic_cast<const AttachedPictureFrame*>(frame))
            pictures.append(picture);
    }
    return frontCoverOrFirst(
        pictures, [](const AttachedPictureFrame* p) { return p->type() == AttachedPictureFrame::FrontCover; },
        [](const AttachedPictureFrame* p) { return pictureOf(bytesOf(p->picture()), p->mimeType(), p->description()); });
}

std::optional<TagPicture> fromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    return frontCoverOrFirst(
        pictures, [](const TagLib::FLAC::Picture* p) { return p->type() == TagLib::FLAC::Picture::FrontCover; },
        [](const TagLib::FLAC::Picture* p) { return pictureOf(bytesOf(p->data()), p->mimeType(), p->description()); });
}

std::optional<TagPicture> fromMp4(const TagLib::MP4::Tag* tag)
{
    if (!tag || !tag->contains("covr"))
        return std::nullopt;
    const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
    // MP4 covers carry no picture kind, so the predicate takes any cover and the first one wins;
    // type and description are left empty for pictureOf, which guesses the type from the content.
    return frontCoverOrFirst(
        covers, [](const TagLib::MP4::CoverArt&) { return true; },
        [](const TagLib::MP4::CoverArt& cover) { return pictureOf(bytesOf(cover.data()), {}, {}); });
}

// An APEv2 picture item holds the picture's file name, a zero byte, then
// the picture.
std::optional<TagPicture> fromApe(const TagLib::APE::Tag* tag)
{
    if (!tag)
        return std::nullopt;
    TagLib::List<TagLib::APE::Item> pictures;
    for (const auto& [key, item] : tag->itemListMap()) {
        // Keys are upper-cased before comparing, so any case of "Cover Art" counts; only binary
        // items are taken as pictures.
        if (key.upper().startsWith("COVER ART") && item.type() == TagLib::APE::Item::Binary)
            pictures.append(item);
    }
    return frontCoverOrFirst(
        pictures, [](const TagLib::APE::Item& item) { return item.key().upper() == "COVER ART (FRONT)"; },
        [](const TagLib::APE::Item& item) {
            const TagLib::ByteVector value = item.binaryData();
            // For "a.jpg", a zero byte and then the picture, nameEnd is 5, so the name is "a.jpg"
            // and the picture starts at 6. With no zero byte nameEnd is -1, the name is empty and
            // mid(0) takes the whole value as the picture.
            const int nameEnd = value.find('\0');
            const TagLib::ByteVector name = nameEnd < 0 ? TagLib::ByteVector() : value.mid(0, uint(nameEnd));
            return pictureOf(bytesOf(value.mid(uint(nameEnd + 1))), {},
                             TagLib::String(name, TagLib::String::UTF8));
        });
}

std::optional<TagPicture> firstOf(std::optional<TagPicture> first, std::optional<TagPicture> second)
{
    // Both arguments are computed before the choice, so both tags are read even when the first
    // holds a picture.
    return first ? first : second;
}

std::optional<TagPicture> anyPictureOf(TagLib::File& file)
{
    // For MPEG an ID3v2 picture is preferred over an APE one; for FLAC the picture blocks are
    // preferred over ID3v2.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(&file))
        return firstOf(mpeg->hasID3v2Tag() ? fromId3v2(mpeg->ID3v2Tag()) : std::nullopt,
                       mpeg->hasAPETag() ? fromApe(mpeg->APETag()) : std::nullopt);
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(&file))
        return firstOf(fromFlacPictures(flac->pictureList()),
                       flac->hasID3v2Tag() ? fromId3v2(flac->ID3v2Tag()) : std::nullopt);
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(&file))
        return fromApe(ape->APETag());
    if (auto* wavPack = dynamic_cast<TagLib::WavPack::File*>(&file))
        return fromApe(wavPack->APETag());
    if (auto* musepack = dynamic_cast<TagLib::MPC::File*>(&file))
        return fromApe(musepack->APETag());
    // Ogg, MP4, WAV and AIFF files have one kind of tag.
    TagLib::Tag* tag = file.tag();
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(tag))
        return fromFlacPictures(xiph->pictureList());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::Tag*>(tag))
        return fromMp4(mp4);
    // A tag of any other kind casts to null, and fromId3v2 returns nothing for null.
    return fromId3v2(dynamic_cast<TagLib::ID3v2::Tag*>(tag));
}

} // namespace

std::optional<TagPicture> coverPictureOf(TagLib::File& file)
{
    std::optional<TagPicture> picture = anyPictureOf(file);
    // A picture that is empty or over the limit is dropped outright; no other picture of the file
    // is tried in its place.
    if (picture && (picture->data.isEmpty() || picture->data.size() > largestCoverBytes))
        return std::nullopt;
    return picture;
}

} // namespace tessaloop
