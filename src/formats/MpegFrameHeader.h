#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tessaloop {

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

// In the order of the header's two mode bits.
enum class ChannelMode { Stereo, JointStereo, DualChannel, Mono };

// The four bytes that open every MPEG audio frame, read.
struct MpegFrameHeader {
    std::uint32_t word = 0; // the four bytes, big-endian
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 3;
    int bitrateKbps = 0; // 0 is free format
    int sampleRate = 0;
    bool padded = false;
    bool crcProtected = false;
    ChannelMode channelMode = ChannelMode::Stereo;

    bool isFreeFormat() const { return bitrateKbps == 0; }
    // The frame's length, header and padding included; 0 for free format,
    // whose length only the next header tells.
    int frameBytes() const;
    int samplesPerFrame() const;
    int channels() const { return channelMode == ChannelMode::Mono ? 1 : 2; }
    // Layer III only: the side information that follows the header (and
    // its CRC, if any).
    int sideInformationBytes() const;
    // Same version, layer and sample rate: frames of one stream.
    bool sameStreamAs(const MpegFrameHeader& other) const;
};

// The header at the start of bytes, if the first four bytes are a valid one:
// the sync bits, then no reserved version, layer, bitrate or sample rate.
// Free format (bitrate index 0) is valid.
std::optional<MpegFrameHeader> parseMpegFrameHeader(std::span<const std::uint8_t> bytes);

// The length of a frame, padding included; 0 for free format.
int mpegFrameBytes(MpegVersion version, int layer, int bitrateKbps, int sampleRate, bool padded);

// The bitrates a header can name for that version and layer, lowest first.
std::span<const int> mpegBitrates(MpegVersion version, int layer);
// The header's four-bit index of bitrateKbps; -1 when it has none.
int mpegBitrateIndex(MpegVersion version, int layer, int bitrateKbps);

} // namespace tessaloop
