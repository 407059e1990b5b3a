#pragma once

#include "mpeg/MpegFrameHeader.h"

#include <cstdint>
#include <optional>

namespace tessaloop::decode {

// Where an MPEG audio stream's first frame lies in a file.
struct MpegAudioStart {
    std::int64_t offset = 0;
    MpegFrameHeader header;
};

// Tells an MPEG audio stream (free format included) from anything else: at
// offset (after the file's ID3v2 tags), a valid frame header, and a second
// header of the same stream where the first frame ends: exactly there when
// the bitrate gives the length, within the longest free-format frame
// otherwise.
std::optional<MpegAudioStart> findMpegAudioStart(int descriptor, std::int64_t offset);

} // namespace tessaloop::decode
