/*
 * Connects the MPEG frame walk to a file descriptor. FileBlocks feeds the walk bytes from a
 * one-block cache, and TagsBetweenStreams tells it where tags lie between joined streams. Each of
 * the three functions builds its own cache, runs one search or walk, and turns the result into
 * file offsets.
 */
#include "decode/files/MpegAudioStart.h"

#include "decode/files/FileDescriptor.h"
#include "decode/files/TrailingTags.h"
#include "formats/MpegFrameWalk.h"

#include <algorithm>

namespace tessaloop::decode {

namespace {

// Large enough that walking a long file costs a read for many thousand
// frames.
constexpr std::size_t blockSize = 1024 * 1024;

// A file's bytes for the frame walk, read a block at a time.
class FileBlocks : public MpegByteSource {
public:
    explicit FileBlocks(int descriptor) : m_descriptor(descriptor) {}

    std::span<const std::uint8_t> bytesAt(std::int64_t offset, std::size_t count) override
    {
        // A request outside the cached block refills from that offset, so a forward walk reads
        // again only when it leaves the block. For example, with 1 MiB cached from 0, a 4-byte
        // request at 1048574 refills starting at 1048574.
        if (offset < m_offset || offset + std::int64_t(count) > m_offset + std::int64_t(m_filled))
            fill(offset, count);
        const auto from = std::size_t(offset - m_offset);
        // Near the end of the file the span is shorter than count, or empty.
        return std::span(m_block).subspan(from, std::min(count, m_filled - from));
    }

private:
    void fill(std::int64_t offset, std::size_t count)
    {
        // Never smaller than count, so one fill can answer a request larger than a block.
        m_block.resize(std::max(blockSize, count));
        m_offset = offset;
        m_filled = readInto(m_descriptor, offset, m_block);
    }

    int m_descriptor;
    std::vector<std::uint8_t> m_block;
    std::int64_t m_offset = 0;
    std::size_t m_filled = 0;
};

// The tags between the streams of a file: ID3v2 in front of one, the tags
// that end a file after one.
class TagsBetweenStreams : public MpegTagFinder {
public:
    explicit TagsBetweenStreams(int descriptor) : m_descriptor(descriptor) {}

    std::int64_t tagsFrom(std::int64_t offset, std::int64_t end) override
    {
        // Trailing tags and ID3v2 tags may alternate, so both are skipped again until a pass no
        // longer moves the offset.
        for (std::int64_t before = -1; before != offset;) {
            before = offset;
            offset = trailingTagsEnd(m_descriptor, {offset, end});
            offset = id3v2TagsEnd(m_descriptor, {offset, end});
        }
        return offset;
    }

    bool tagsBefore(std::int64_t begin, std::int64_t end) override
    {
        // True when the tags that end a file begin before end, that is, when some lie at the end
        // of [begin, end).
        return trailingTagsStart(m_descriptor, {begin, end}) < end;
    }

private:
    int m_descriptor;
};

} // namespace

std::optional<MpegAudioStart> findMpegAudioStart(int descriptor, std::int64_t offset, std::int64_t end)
{
    FileBlocks bytes(descriptor);
    const std::optional<MpegFrameChain> chain = mpegFrameChainAt(bytes, offset, end);
    if (!chain)
        return std::nullopt;
    // The chain was checked at offset itself, so offset is the start that is reported.
    return MpegAudioStart{offset, chain->header};
}

std::optional<MpegAudioStart> findFirstMpegFrame(int descriptor, ByteRange area)
{
    FileBlocks bytes(descriptor);
    const std::optional<MpegFrameChain> chain = findMpegFrameChain(bytes, area.begin, area.end);
    if (!chain)
        return std::nullopt;
    return MpegAudioStart{chain->offset, chain->header};
}

std::optional<MpegAudio> findMpegAudio(int descriptor, ByteRange area)
{
    FileBlocks bytes(descriptor);
    TagsBetweenStreams tags(descriptor);
    std::optional<MpegFrameRun> run = walkMpegFrames(bytes, area.begin, area.end, &tags);
    if (!run)
        return std::nullopt;
    // The frames range runs from the first frame to where the walk ended.
    return MpegAudio{{run->first.offset, run->end}, {run->first.offset, run->first.header}, std::move(run->streams)};
}

} // namespace tessaloop::decode
