#include "formats/MpegFrameWalk.h"

#include "formats/XingTag.h"

#include <algorithm>
#include <cstring>

namespace tessaloop {

namespace {

constexpr std::int64_t headerSize = 4;
// FFmpeg's reader takes a header for the stream's start only when three
// more follow it; fewer let stray bytes pass for audio.
constexpr int framesAfterFirst = 3;
// 144 * 640 kbit/s / 32000 Hz, plus the padding byte: the longest frame a
// free-format encoder writes.
constexpr int longestFreeFormatFrame = 2881;
// How much the search for a first header looks at in one piece.
constexpr std::size_t searchBlock = 64 * 1024;

std::optional<MpegFrameHeader> headerAt(MpegByteSource& bytes, std::int64_t offset, std::int64_t end)
{
    if (end - offset < headerSize)
        return std::nullopt;
    return parseMpegFrameHeader(bytes.bytesAt(offset, std::size_t(headerSize)));
}

int paddingBytes(const MpegFrameHeader& header)
{
    return header.padded ? (header.layer == 1 ? 4 : 1) : 0;
}

int frameLength(const MpegFrameHeader& header, int freeFormatLength)
{
    return header.isFreeFormat() ? freeFormatLength + paddingBytes(header) : header.frameBytes();
}

// A free-format frame is never followed by one of a fixed bitrate: the
// stream would have to change its encoder in the middle.
bool continuesStream(const MpegFrameHeader& next, const MpegFrameHeader& previous)
{
    return next.sameStreamAs(previous) && next.isFreeFormat() == previous.isFreeFormat();
}

// The shortest frame of a fixed bitrate in this stream: no free-format
// frame is plausibly shorter.
int shortestFrame(MpegFrameHeader header)
{
    header.bitrateKbps = mpegBitrates(header.version, header.layer).front();
    header.padded = false;
    return header.frameBytes();
}

bool framesFollow(MpegByteSource& bytes, const MpegFrameChain& chain, std::int64_t end)
{
    std::int64_t offset = chain.offset;
    MpegFrameHeader header = chain.header;
    for (int following = 0; following < framesAfterFirst; ++following) {
        offset += frameLength(header, chain.freeFormatLength);
        // A stream too short for three more frames: it must fill the bytes
        // to their end (a last frame cut off counts).
        if (offset >= end)
            return following > 0;
        const auto next = headerAt(bytes, offset, end);
        if (!next || !continuesStream(*next, header))
            return false;
        header = *next;
    }
    return true;
}

// Free format: the first distance to a header of the same stream from which
// the frames follow gives the frames' length.
std::optional<MpegFrameChain> freeFormatChainAt(MpegByteSource& bytes, std::int64_t offset,
                                                const MpegFrameHeader& header, std::int64_t end)
{
    for (int distance = shortestFrame(header); distance <= longestFreeFormatFrame; ++distance) {
        const auto next = headerAt(bytes, offset + distance, end);
        if (!next || !continuesStream(*next, header))
            continue;
        const MpegFrameChain chain{offset, header, distance - paddingBytes(header)};
        if (framesFollow(bytes, chain, end))
            return chain;
    }
    return std::nullopt;
}

// Where in block the next byte pair is that may open a header (eleven sync
// bits set).
std::optional<std::size_t> nextSync(std::span<const std::uint8_t> block)
{
    for (std::size_t index = 0; index + 1 < block.size(); ++index) {
        const void* found = std::memchr(block.data() + index, 0xff, block.size() - 1 - index);
        if (!found)
            return std::nullopt;
        index = std::size_t(static_cast<const std::uint8_t*>(found) - block.data());
        if ((block[index + 1] & 0xe0) == 0xe0)
            return index;
    }
    return std::nullopt;
}

// Whether the frame at offset holds a Xing/Info tag where its audio would be.
bool isTagFrame(MpegByteSource& bytes, std::int64_t offset, const MpegFrameHeader& header, std::int64_t end)
{
    if (header.layer != 3)
        return false;
    const std::int64_t tag = offset + xing::tagOffset(header);
    return end - tag >= std::int64_t(xing::tagNameBytes)
        && xing::opensTag(bytes.bytesAt(tag, xing::tagNameBytes));
}

// The streams of a walk, as its frames are counted into them.
class StreamCount {
public:
    explicit StreamCount(MpegByteSource& bytes, std::int64_t end) : m_bytes(bytes), m_end(end) {}

    // A stream that begins with the chain's first frame. One that holds no
    // audio frame (a Xing/Info frame alone) gives way to it.
    void begin(const MpegFrameChain& chain)
    {
        if (!m_streams.empty() && m_streams.back().audioFrames == 0)
            m_streams.back() = MpegStream{chain, chain.offset};
        else
            m_streams.push_back(MpegStream{chain, chain.offset});
    }

    // A frame of the chain; a Xing/Info frame begins a stream, unless its
    // stream begins with it already.
    void count(const MpegFrameChain& chain, std::int64_t offset, const MpegFrameHeader& header)
    {
        if (!isTagFrame(m_bytes, offset, header, m_end)) {
            ++m_streams.back().audioFrames;
        } else if (m_streams.back().first.offset != offset) {
            m_streams.back().end = offset;
            begin(MpegFrameChain{offset, header, chain.freeFormatLength});
        }
    }

    void endAt(std::int64_t offset) { m_streams.back().end = offset; }

    std::vector<MpegStream> take()
    {
        if (m_streams.back().audioFrames == 0)
            m_streams.pop_back();
        return std::move(m_streams);
    }

private:
    MpegByteSource& m_bytes;
    std::int64_t m_end;
    std::vector<MpegStream> m_streams;
};

// Counts the frames of a chain into the streams, up to where they stop
// following one another, and returns that place.
std::int64_t walkChain(MpegByteSource& bytes, const MpegFrameChain& chain, std::int64_t end, StreamCount& streams)
{
    std::int64_t offset = chain.offset;
    MpegFrameHeader header = chain.header;
    for (;;) {
        streams.count(chain, offset, header);
        std::int64_t next = offset + frameLength(header, chain.freeFormatLength);
        const auto following = next < end ? headerAt(bytes, next, end) : std::nullopt;
        if (!following || !continuesStream(*following, header)) {
            next = std::min(next, end);
            streams.endAt(next);
            return next;
        }
        offset = next;
        header = *following;
    }
}

// Whether the chain after a break in the frames is another encoder's than
// the one before: no stream changes its rate, nor goes into or out of free
// format (which another reader reads), nor changes the length of its
// free-format frames.
bool anotherEncoder(const MpegFrameChain& before, const MpegFrameChain& after)
{
    if (!before.header.sameStreamAs(after.header) || before.header.isFreeFormat() != after.header.isFreeFormat())
        return true;
    return before.header.isFreeFormat() && before.freeFormatLength != after.freeFormatLength;
}

// Whether the chain after a break in the frames begins a stream of its own:
// tags lie between, or another encoder wrote it.
bool beginsStream(const MpegFrameChain& before, std::int64_t breakAt, std::int64_t afterTags,
                  const MpegFrameChain& after, MpegTagFinder* tags)
{
    if (afterTags > breakAt || anotherEncoder(before, after))
        return true;
    return tags && tags->tagsBefore(afterTags, after.offset);
}

} // namespace

std::optional<MpegFrameChain> mpegFrameChainAt(MpegByteSource& bytes, std::int64_t offset, std::int64_t end)
{
    const auto header = headerAt(bytes, offset, end);
    if (!header)
        return std::nullopt;
    if (header->isFreeFormat())
        return freeFormatChainAt(bytes, offset, *header, end);
    const MpegFrameChain chain{offset, *header, 0};
    return framesFollow(bytes, chain, end) ? std::optional(chain) : std::nullopt;
}

std::optional<MpegFrameChain> findMpegFrameChain(MpegByteSource& bytes, std::int64_t from, std::int64_t end)
{
    std::int64_t offset = from;
    while (end - offset >= headerSize) {
        const auto block = bytes.bytesAt(offset, std::size_t(std::min<std::int64_t>(searchBlock, end - offset)));
        if (block.size() < 2)
            return std::nullopt;
        const std::optional<std::size_t> sync = nextSync(block);
        if (!sync) {
            offset += std::int64_t(block.size()) - 1; // its last byte may open a header
            continue;
        }
        offset += std::int64_t(*sync);
        if (auto chain = mpegFrameChainAt(bytes, offset, end))
            return chain;
        ++offset;
    }
    return std::nullopt;
}

std::optional<MpegFrameRun> walkMpegFrames(MpegByteSource& bytes, std::int64_t begin, std::int64_t end,
                                           MpegTagFinder* tags)
{
    std::optional<MpegFrameChain> chain = findMpegFrameChain(bytes, begin, end);
    if (!chain)
        return std::nullopt;
    MpegFrameRun run{*chain, chain->offset, {}};
    StreamCount streams(bytes, end);
    streams.begin(*chain);
    for (;;) {
        run.end = walkChain(bytes, *chain, end, streams);
        const std::int64_t afterTags = tags ? tags->tagsFrom(run.end, end) : run.end;
        std::optional<MpegFrameChain> next = findMpegFrameChain(bytes, afterTags, end);
        if (!next)
            break;
        if (beginsStream(*chain, run.end, afterTags, *next, tags))
            streams.begin(*next);
        chain = next;
    }
    run.streams = streams.take();
    return run;
}

} // namespace tessaloop
