#pragma once

#include "formats/MpegFrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tessaloop {

// Samples that an MP3 decoder (FFmpeg's, LAME's own) puts before the first
// encoded one. FFmpeg skips them together with the declared encoder delay.
inline constexpr int mp3DecoderDelay = 529;

// The Xing/Info tag that an encoder writes in place of audio into the first
// frame of a Layer III stream, and LAME's extension after it.
namespace xing {

// The flags after "Xing" or "Info": which of the fields follow, in this order.
inline constexpr std::uint32_t framesPresent = 0x1;
inline constexpr std::uint32_t bytesPresent = 0x2;
inline constexpr std::uint32_t seekTablePresent = 0x4;
inline constexpr std::uint32_t qualityPresent = 0x8;
inline constexpr std::size_t seekTableBytes = 100;

// LAME's extension opens with the encoder's name; after the name come the
// revision and method, the lowpass, the peak, two ReplayGains, the flags and
// the bitrate, then the encoder delay and padding (twelve bits each).
inline constexpr std::size_t encoderNameBytes = 9;
inline constexpr std::size_t nameToDelaysBytes = 12;

// Where the tag starts in its frame: after the header and the side
// information. Readers (FFmpeg's) look there whether or not the frame has a
// CRC; a writer leaves the CRC out.
inline int tagOffset(MpegFrameHeader header)
{
    header.crcProtected = false;
    return 4 + header.sideInformationBytes();
}

inline constexpr std::size_t tagNameBytes = 4;

// Whether bytes, from the tag's offset in a Layer III frame, open the tag:
// "Xing" (a variable bitrate) or "Info" (a constant one). Such a frame holds
// no audio: it opens a stream, and a decoder drops it.
inline bool opensTag(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= tagNameBytes
        && (std::memcmp(bytes.data(), "Xing", tagNameBytes) == 0 || std::memcmp(bytes.data(), "Info", tagNameBytes) == 0);
}

} // namespace xing

} // namespace tessaloop
