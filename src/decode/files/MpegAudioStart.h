#pragma once

#include "decode/files/FileRegions.h"
#include "formats/MpegFrameHeader.h"
#include "formats/MpegFrameWalk.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace tessaloop::decode {

// Where an MPEG audio stream's first frame lies in a file.
struct MpegAudioStart {
    std::int64_t offset = 0;
    MpegFrameHeader header;
};

// Tells an MPEG audio stream (free format included) from anything else: at
// offset (after the file's ID3v2 tags), a valid frame header, and three
// more of the same stream, each where the frame before ends (the length of
// free-format frames found from the distance to the first of them); in a
// stream too short for that, at least one more and its frames fill the
// bytes up to end.
std::optional<MpegAudioStart> findMpegAudioStart(int descriptor, std::int64_t offset,
                                                 std::int64_t end = std::numeric_limits<std::int64_t>::max());

// The first frame of an MPEG audio stream within area: the first header
// that such frames follow. Reads no further than it must.
std::optional<MpegAudioStart> findFirstMpegFrame(int descriptor, ByteRange area);

// The frames of MPEG audio within area: from the first header that such
// frames follow to the end of the last frame, past damage in between, and
// the streams they make up (files joined end to end), the tags between them
// passed over.
struct MpegAudio {
    ByteRange frames;
    MpegAudioStart start;
    std::vector<MpegStream> streams;
};
std::optional<MpegAudio> findMpegAudio(int descriptor, ByteRange area);

} // namespace tessaloop::decode
