#pragma once

#include "mpeg/MpegFrameHeader.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessaloop::decode {

// Where an MPEG audio stream's first frame lies in a file.
struct MpegAudioStart {
    std::int64_t offset = 0; // after any ID3v2 tags
    MpegFrameHeader header;
};

// Tells an MPEG audio stream (free format included) from anything else:
// after optional ID3v2 tags, a valid frame header, and a second header of
// the same stream where the first frame ends: exactly there when the
// bitrate gives the length, within the longest free-format frame otherwise.
std::optional<MpegAudioStart> findMpegAudioStart(int descriptor);

// Reads up to `size` bytes at `offset` without moving the file position;
// fewer at the end of the file or on an error, whose errno goes to `error`.
std::vector<std::uint8_t> readAt(int descriptor, std::int64_t offset, std::size_t size, int* error = nullptr);

} // namespace tessaloop::decode
