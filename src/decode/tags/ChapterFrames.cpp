#include "decode/tags/ChapterFrames.h"

#include "decode/tags/TagStream.h"

#include <algorithm>
#include <cstdint>

namespace tessaloop::decode {

namespace {

bool isChapterFrameId(const TagLib::ByteVector& id)
{
    return id == "CHAP" || id == "CTOC";
}

// As TagLib's RIFF reader takes a chunk name: four printable bytes.
bool isChunkName(const TagLib::ByteVector& name)
{
    return name.size() == 4 && std::all_of(name.begin(), name.end(), [](char byte) {
               return static_cast<unsigned char>(byte) >= 32 && static_cast<unsigned char>(byte) <= 127;
           });
}

bool isId3ChunkName(const TagLib::ByteVector& name)
{
    return name == "ID3 " || name == "id3 ";
}

// TagLib reads a tag from where its chunk starts for as long as the tag's
// own header says, whatever the chunk's size says: the larger of the two.
long id3TagReach(TagStream& stream, long chunkData, std::uint32_t chunkSize)
{
    constexpr long headerSize = 10;
    constexpr long footerSize = 10;
    stream.seek(chunkData, TagLib::IOStream::Beginning);
    const TagLib::ByteVector header = stream.readBlock(headerSize);
    long tagSize = 0;
    if (header.size() == headerSize) {
        for (unsigned at = 6; at < headerSize; ++at)
            tagSize = tagSize << 7 | (static_cast<unsigned char>(header[at]) & 0x7F);
    }
    return std::max<long>(chunkSize, headerSize + tagSize + footerSize);
}

// Whether a chapter's frame id is anywhere in the bytes, read a block at a
// time so that a tag of any size costs little memory.
bool holdsChapterFrameId(TagStream& stream, long from, long length)
{
    constexpr long block = 64 * 1024;
    constexpr long overlap = 3; // an id that straddles two blocks
    const long end = std::min(from + length, stream.length());
    for (long at = from; at < end; at += block - overlap) {
        stream.seek(at, TagLib::IOStream::Beginning);
        const TagLib::ByteVector bytes = stream.readBlock(static_cast<unsigned long>(std::min(block, end - at)));
        if (bytes.find("CHAP") >= 0 || bytes.find("CTOC") >= 0)
            return true;
        if (at + block >= end)
            break;
    }
    return false;
}

} // namespace

ChapterlessFrameFactory* ChapterlessFrameFactory::instance()
{
    static ChapterlessFrameFactory factory;
    return &factory;
}

bool ChapterlessFrameFactory::updateFrame(Id3FrameHeader* header) const
{
    // First the frame ids of older versions become today's, as always.
    return FrameFactory::updateFrame(header) && !isChapterFrameId(header->frameID());
}

namespace {

// The chunks are walked as TagLib 1.13's RIFF::File::read walks them, so
// that each chunk it would read as a tag is looked at, and it stops where
// TagLib stops.
bool anyId3ChunkHoldsChapterFrameId(TagStream& stream, bool bigEndian)
{
    constexpr long firstChunk = 12; // after "RIFF" or "FORM", the size and the form type
    const long length = stream.length();
    for (long offset = firstChunk; offset + 8 <= length;) {
        stream.seek(offset, TagLib::IOStream::Beginning);
        const TagLib::ByteVector name = stream.readBlock(4);
        const std::uint32_t size = stream.readBlock(4).toUInt(bigEndian);
        if (!isChunkName(name) || static_cast<long long>(offset) + 8 + size > length)
            return false;
        if (isId3ChunkName(name) && holdsChapterFrameId(stream, offset + 8, id3TagReach(stream, offset + 8, size)))
            return true;
        offset += 8 + static_cast<long>(size);
        if (offset & 1) {
            stream.seek(offset, TagLib::IOStream::Beginning);
            const TagLib::ByteVector padding = stream.readBlock(1);
            if (padding.size() == 1 && padding[0] == '\0')
                ++offset;
        }
    }
    return false;
}

} // namespace

bool riffId3MayHoldChapters(TagStream& stream, bool bigEndian)
{
    const long start = stream.tell();
    const bool mayHoldChapters = anyId3ChunkHoldsChapterFrameId(stream, bigEndian);
    stream.seek(start, TagLib::IOStream::Beginning);
    return mayHoldChapters;
}

} // namespace tessaloop::decode
