#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tessaloop::decode {

// The four bytes that start every MPEG audio frame, decoded.
struct MpegFrameHeader {
    enum class Version { mpeg1, mpeg2, mpeg25 };

    Version version = Version::mpeg1;
    int layer = 3;
    int bitrate = 0;      // bits per second; 0 is free format
    int sampleRate = 0;   // Hz
    bool padded = false;
    bool mono = false;

    bool isFreeFormat() const { return bitrate == 0; }
    int samplesPerFrame() const;
    // The frame's length in bytes, header included; 0 for free format,
    // whose length only the next header tells.
    int frameLength() const;
    // Same version, layer and sample rate: frames of one stream.
    bool sameStreamAs(const MpegFrameHeader& other) const;
};

// None unless the bytes are a valid header: the sync bits, then no reserved
// version, layer, bitrate or sample rate.
std::optional<MpegFrameHeader> parseMpegFrameHeader(std::span<const std::uint8_t> bytes);

} // namespace tessaloop::decode
