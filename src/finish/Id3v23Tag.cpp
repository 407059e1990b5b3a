/*
 * Builds the joined file's ID3v2 tag in memory with TagLib and renders it as ID3v2.3 bytes. Small
 * helpers each add one kind of frame (text fields, ReplayGain, front cover, chapters) to one
 * shared tag, in a fixed order. The chapter frames are followed by tables of contents that nest
 * whenever one table could not hold every entry.
 */
#include "finish/Id3v23Tag.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>

#include <utility>

#include <algorithm>

namespace tessaloop {

namespace {

using TagLib::ID3v2::Frame;

// A table of contents counts its entries in one byte.
constexpr qsizetype mostEntriesPerTable = 255;
// Marks each chapter's start and end byte offsets as not given, so readers place chapters by their
// times only.
constexpr unsigned int offsetNotGiven = 0xFFFFFFFF;

TagLib::String tagLibText(const QString& text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

TagLib::ByteVector tagLibBytes(const QByteArray& bytes)
{
    return TagLib::ByteVector(bytes.constData(), uint(bytes.size()));
}

// ID3v2.3 knows Latin-1 and UTF-16 only.
TagLib::String::Type encodingFor(const QString& text)
{
    // Any character at or above U+0100, including each half of a surrogate pair, forces UTF-16;
    // empty text counts as Latin-1.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    return latin1 ? TagLib::String::Latin1 : TagLib::String::UTF16;
}

Frame* textFrame(const char* frameId, const QString& text)
{
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(frameId, encodingFor(text));
    frame->setText(tagLibText(text));
    return frame;
}

void addText(TagLib::ID3v2::Tag& tag, const char* frameId, const QString& text)
{
    // An empty field adds no frame at all, so it cannot hide a value that another field gives.
    if (!text.isEmpty())
        tag.addFrame(textFrame(frameId, text));
}

void addTexts(TagLib::ID3v2::Tag& tag, const InputTags& tags)
{
    addText(tag, "TIT2", tags.title);
    addText(tag, "TPE1", tags.artist);
    addText(tag, "TALB", tags.album);
    addText(tag, "TPE2", tags.albumArtist);
    addText(tag, "TDRC", tags.year); // TagLib writes it as ID3v2.3's TYER
    addText(tag, "TCON", tags.genre);
    addText(tag, "TCOM", tags.composer);
}

void addReplayGain(TagLib::ID3v2::Tag& tag, const ReplayGain& replayGain)
{
    // Two TXXX frames told apart by their descriptions; the description and the frame's text share
    // the Latin-1 encoding set here.
    for (const auto& [name, value] : {std::pair("REPLAYGAIN_TRACK_GAIN", replayGain.gain),
                                      std::pair("REPLAYGAIN_TRACK_PEAK", replayGain.peak)}) {
        auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::Latin1);
        frame->setDescription(name);
        frame->setText(tagLibText(value));
        tag.addFrame(frame);
    }
}

void addCover(TagLib::ID3v2::Tag& tag, const TagPicture& cover)
{
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType(tagLibText(cover.mimeType));
    frame->setTextEncoding(encodingFor(cover.description));
    frame->setDescription(tagLibText(cover.description));
    frame->setPicture(tagLibBytes(cover.data));
    tag.addFrame(frame);
}

// Every table is marked ordered, so readers keep the entries in the order given.
Frame* tableOfContents(const QByteArray& elementId, const QList<QByteArray>& entries, bool topLevel)
{
    auto* table = new TagLib::ID3v2::TableOfContentsFrame(tagLibBytes(elementId));
    table->setIsTopLevel(topLevel);
    table->setIsOrdered(true);
    for (const QByteArray& entry : entries)
        table->addChildElement(tagLibBytes(entry));
    return table;
}

// One top-level table lists the chapters in order. Past 255 chapters it
// lists tables that list them, level by level.
void addTablesOfContents(TagLib::ID3v2::Tag& tag, QList<QByteArray> entries)
{
    // Numbers run on across levels (toc1, toc2, …), so no id repeats. With 600 chapters the first
    // pass makes toc1 (ch0–ch254), toc2 (ch255–ch509) and toc3 (ch510–ch599). The top-level "toc"
    // then lists those three. Exactly 255 chapters need no inner tables.
    int tableNumber = 0;
    while (entries.size() > mostEntriesPerTable) {
        QList<QByteArray> tables;
        for (qsizetype first = 0; first < entries.size(); first += mostEntriesPerTable) {
            const QByteArray tableId = "toc" + QByteArray::number(++tableNumber);
            tag.addFrame(tableOfContents(tableId, entries.mid(first, mostEntriesPerTable), false));
            tables.append(tableId);
        }
        entries = tables;
    }
    tag.addFrame(tableOfContents("toc", entries, true));
}

void addChapters(TagLib::ID3v2::Tag& tag, const QList<Chapter>& chapters)
{
    QList<QByteArray> chapterIds;
    for (const Chapter& chapter : chapters) {
        // Ids follow the chapters' order ("ch0", "ch1", …), so the ids handed to the tables of
        // contents keep that order.
        const QByteArray chapterId = "ch" + QByteArray::number(chapterIds.size());
        auto* frame = new TagLib::ID3v2::ChapterFrame(tagLibBytes(chapterId), chapter.startMs, chapter.endMs,
                                                       offsetNotGiven, offsetNotGiven);
        frame->addEmbeddedFrame(textFrame("TIT2", chapter.title));
        tag.addFrame(frame);
        chapterIds.append(chapterId);
    }
    addTablesOfContents(tag, chapterIds);
}

} // namespace

QByteArray renderId3v23Tag(const JoinedTagContent& content)
{
    TagLib::ID3v2::Tag tag;
    addTexts(tag, content.tags);
    if (content.replayGain)
        addReplayGain(tag, *content.replayGain);
    if (content.tags.cover)
        addCover(tag, *content.tags.cover);
    if (!content.chapters.isEmpty())
        addChapters(tag, content.chapters);
    // Checked after every helper has run, so chapters alone or a cover alone still make a tag.
    if (tag.frameList().isEmpty())
        return {};
    // TagLib converts frames to version 2.3 as it renders, which is how TDRC comes out as TYER.
    const TagLib::ByteVector rendered = tag.render(TagLib::ID3v2::v3);
    return QByteArray(rendered.data(), qsizetype(rendered.size()));
}

} // namespace tessaloop
