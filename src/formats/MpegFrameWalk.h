#pragma once

#include "formats/MpegFrameHeader.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tessaloop {

// The bytes a frame walk reads, by offset: a file read in large blocks, or
// bytes in memory.
class MpegByteSource {
public:
    virtual ~MpegByteSource() = default;
    // Up to count bytes from offset (fewer near the end); valid until the
    // next call.
    virtual std::span<const std::uint8_t> bytesAt(std::int64_t offset, std::size_t count) = 0;
};

// Where a run of frames that follow one another starts, and how long its
// free-format frames are (0 when it has none): their headers do not say,
// the distance to the next header does.
struct MpegFrameChain {
    std::int64_t offset = 0;
    MpegFrameHeader header;
    int freeFormatLength = 0; // without the padding
};

// A header at offset that is taken for a first frame: the three frames
// after it follow with headers of the same stream, as FFmpeg's reader
// requires before it resyncs, or, in a stream too short for that, at least
// one does and the last one reaches end. Nothing is read at or past end.
std::optional<MpegFrameChain> mpegFrameChainAt(MpegByteSource& bytes, std::int64_t offset, std::int64_t end);

// The first such chain at or after from.
std::optional<MpegFrameChain> findMpegFrameChain(MpegByteSource& bytes, std::int64_t from, std::int64_t end);

// The frames of an MPEG audio stream between begin and end.
struct MpegFrameRun {
    MpegFrameChain first;
    std::int64_t end = 0; // where its last frame ends
};

// Walks the frames from the first chain after begin to the last frame
// before end. Where a frame is not followed by one of its stream (damage, or
// a stream of another rate), the walk goes on at the next chain, as
// decoders resync; a frame cut off by end is taken up to end.
std::optional<MpegFrameRun> walkMpegFrames(MpegByteSource& bytes, std::int64_t begin, std::int64_t end);

} // namespace tessaloop
