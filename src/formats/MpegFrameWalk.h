#pragma once

#include "formats/MpegFrameHeader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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

// Tags that may lie between the streams of a file (an ID3v2 tag in front
// of a stream, ID3v1, APEv2 or Lyrics3 after one), as the file's reader
// finds them by their own bytes.
class MpegTagFinder {
public:
    virtual ~MpegTagFinder() = default;
    // Where the tags that begin at offset end; offset when none begins
    // there. Never past end.
    virtual std::int64_t tagsFrom(std::int64_t offset, std::int64_t end) = 0;
    // Whether tags end at end, all of them after begin.
    virtual bool tagsBefore(std::int64_t begin, std::int64_t end) = 0;
};

// One of the MPEG audio streams that follow one another in a file (files
// joined end to end): from its first frame to the end of its last.
struct MpegStream {
    MpegFrameChain first;
    std::int64_t end = 0;
    std::int64_t audioFrames = 0; // its Xing/Info frame, if any, not counted
};

// The frames of MPEG audio between begin and end, and the streams they
// make up, in order.
struct MpegFrameRun {
    MpegFrameChain first;
    std::int64_t end = 0; // where its last frame ends
    std::vector<MpegStream> streams;
};

// Walks the frames from the first chain after begin to the last frame
// before end. Where a frame is not followed by one of its stream (damage, or
// a stream of another rate), the walk goes on at the next chain, as
// decoders resync; a frame cut off by end is taken up to end. With tags,
// the walk passes over the tags it meets there instead of looking for
// frames inside them.
//
// A new stream begins at every Xing/Info frame (an encoder writes one in
// front of a stream), after tags, and where the frames change their rate,
// go into or out of free format or change the length of free-format frames
// (one reader reads free format, another the rest); a run of frames that
// holds nothing but a Xing/Info frame is no stream. Past other damage the
// frames stay in their stream, as a decoder resyncs over it.
std::optional<MpegFrameRun> walkMpegFrames(MpegByteSource& bytes, std::int64_t begin, std::int64_t end,
                                           MpegTagFinder* tags = nullptr);

} // namespace tessaloop
