/*
 * Makes test audio files. makeAudio renders an ffmpeg lavfi graph into the container named by the
 * path's extension, with encoder options chosen by that extension and ffmpeg's own metadata
 * dropped. writeTags then reopens the file with TagLib and writes the fields and pictures asked
 * for. The suffix picks the TagLib file class, and only for .mp3 does the format also pick the tag
 * kind. Fields go in through TagLib property maps, and pictures through each container's own
 * picture mechanism.
 */
#include "AudioMakers.h"
#include "TaggedInputs.h"


#include <QFile>
#include <QFileInfo>

#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

namespace tessaloop::testing {

namespace {

TagLib::String tagLibText(const QString& text)
{
    // The text goes through UTF-8 so that any QString text reaches TagLib unchanged.
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

TagLib::ByteVector tagLibBytes(const QByteArray& bytes)
{
    // The length is passed explicitly, so zero bytes inside picture data are kept.
    return TagLib::ByteVector(bytes.constData(), uint(bytes.size()));
}

TagLib::PropertyMap propertiesOf(const TagsToWrite& tags)
{
    TagLib::PropertyMap properties;
    for (auto field = tags.fields.begin(); field != tags.fields.end(); ++field)
        properties.insert(tagLibText(field.key()), TagLib::StringList(tagLibText(field.value())));
    return properties;
}

void addId3v2Pictures(TagLib::ID3v2::Tag* tag, const TagsToWrite& tags)
{
    using TagLib::ID3v2::AttachedPictureFrame;
    for (const PictureToWrite& picture : tags.pictures) {
        // addFrame hands ownership of the frame to the tag.
        auto* frame = new AttachedPictureFrame;
        frame->setType(picture.frontCover ? AttachedPictureFrame::FrontCover : AttachedPictureFrame::BackCover);
        frame->setMimeType(tagLibText(picture.mimeType));
        frame->setPicture(tagLibBytes(picture.data));
        tag->addFrame(frame);
    }
}

TagLib::FLAC::Picture* flacPicture(const PictureToWrite& picture)
{
    // The caller hands this object to addPicture, which takes ownership of it.
    auto* flacPicture = new TagLib::FLAC::Picture;
    flacPicture->setType(picture.frontCover ? TagLib::FLAC::Picture::FrontCover : TagLib::FLAC::Picture::BackCover);
    flacPicture->setMimeType(tagLibText(picture.mimeType));
    flacPicture->setData(tagLibBytes(picture.data));
    return flacPicture;
}

bool writeMpegTags(const QByteArray& name, TagFormat format, const TagsToWrite& tags)
{
    // false: audio properties are not read, only the tags.
    TagLib::MPEG::File file(name.constData(), false);
    using TagLib::MPEG::File;
    switch (format) {
    case TagFormat::Id3v24:
    case TagFormat::Id3v23:
        // ID3v2Tag(true) creates the tag when the file has none, so the call below finds it.
        file.ID3v2Tag(true)->setProperties(propertiesOf(tags));
        addId3v2Pictures(file.ID3v2Tag(), tags);
        // StripOthers removes every other tag kind, and the last argument picks v4 or v3 writing.
        return file.save(File::ID3v2, TagLib::File::StripOthers,
                         format == TagFormat::Id3v24 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
    case TagFormat::Id3v1:
        file.ID3v1Tag(true)->setProperties(propertiesOf(tags));
        return file.save(File::ID3v1, TagLib::File::StripOthers);
    case TagFormat::Ape:
        file.APETag(true)->setProperties(propertiesOf(tags));
        for (const PictureToWrite& picture : tags.pictures)
            file.APETag()->setData(picture.frontCover ? "Cover Art (Front)" : "Cover Art (Back)",
                                   tagLibBytes(QByteArray("cover.jpg", 10) + picture.data));
        return file.save(File::APE, TagLib::File::StripOthers);
    // Vorbis, Mp4 and RiffId3 have no MPEG writer here, so an .mp3 file with one of them fails.
    default:
        return false;
    }
}

bool writeTags(const QString& path, TagFormat format, const TagsToWrite& tags)
{
    const QByteArray name = QFile::encodeName(path);
    const QString suffix = QFileInfo(path).suffix();
    // None writes nothing and reports success, whatever the extension.
    if (format == TagFormat::None)
        return true;
    // The suffix comparison is case-sensitive. Outside .mp3, each container writes its own tag
    // kind whatever the format says, None aside.
    if (suffix == u"mp3")
        return writeMpegTags(name, format, tags);
    if (suffix == u"flac") {
        TagLib::FLAC::File file(name.constData(), false);
        file.xiphComment(true)->setProperties(propertiesOf(tags));
        for (const PictureToWrite& picture : tags.pictures)
            file.addPicture(flacPicture(picture));
        return file.save();
    }
    if (suffix == u"ogg") {
        TagLib::Ogg::Vorbis::File file(name.constData(), false);
        file.tag()->setProperties(propertiesOf(tags));
        for (const PictureToWrite& picture : tags.pictures)
            file.tag()->addPicture(flacPicture(picture));
        return file.save();
    }
    if (suffix == u"m4a") {
        TagLib::MP4::File file(name.constData(), false);
        file.tag()->setProperties(propertiesOf(tags));
        TagLib::MP4::CoverArtList covers;
        for (const PictureToWrite& picture : tags.pictures)
            covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, tagLibBytes(picture.data)));
        // covr is set only when there are pictures, so no empty item is written.
        if (!covers.isEmpty())
            file.tag()->setItem("covr", covers);
        return file.save();
    }
    if (suffix == u"wav") {
        TagLib::RIFF::WAV::File file(name.constData(), false);
        file.ID3v2Tag()->setProperties(propertiesOf(tags));
        addId3v2Pictures(file.ID3v2Tag(), tags);
        // StripOthers leaves the ID3v2 tag as the WAV file's only tag.
        return file.save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripOthers);
    }
    if (suffix == u"aiff") {
        TagLib::RIFF::AIFF::File file(name.constData(), false);
        file.tag()->setProperties(propertiesOf(tags));
        // The AIFF file's tag is an ID3v2 tag, so the same picture frames work.
        addId3v2Pictures(file.tag(), tags);
        return file.save();
    }
    // Any other extension fails.
    return false;
}

QStringList encoderOptions(const QString& suffix)
{
    if (suffix == u"mp3")
        return {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                QStringLiteral("-id3v2_version"), QStringLiteral("0")};
    if (suffix == u"ogg")
        return {QStringLiteral("-c:a"), QStringLiteral("libvorbis")};
    if (suffix == u"m4a")
        return {QStringLiteral("-c:a"), QStringLiteral("aac")};
    // flac, wav and aiff get no encoder options, leaving the codec to ffmpeg's default for the
    // container.
    return {};
}

} // namespace

bool makeTaggedFile(const QString& path, const QString& lavfiGraph, TagFormat format, const TagsToWrite& tags)
{
    const QStringList outputOptions = encoderOptions(QFileInfo(path).suffix())
                                      + QStringList{QStringLiteral("-map_metadata"), QStringLiteral("-1")};
    // Tags are written only when the audio was made.
    return makeAudio(path, lavfiGraph, outputOptions) && writeTags(path, format, tags);
}

} // namespace tessaloop::testing
