/*
 * Reads MPEG audio frame headers and derives frame sizes from them. parseMpegFrameHeader unpacks a
 * 32-bit header word through the bitrate and sample-rate tables, and the header's methods then
 * give its byte length, sample count and side-information size. The bitrate helpers list or look
 * up a version and layer's table row, where index 0 marks free format.
 */
#include "formats/MpegFrameHeader.h"

#include <array>

namespace tessaloop {

namespace {

// [MPEG-1 or not][layer - 1][bitrate index]; index 0 is free format, 15 is invalid.
constexpr std::array<std::array<std::array<int, 15>, 3>, 2> bitrateTable{{
    {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}},
    {{{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}},
}};

// [version][sample rate index]
constexpr std::array<std::array<int, 3>, 3> sampleRateTable{{
    {44100, 48000, 32000},
    {22050, 24000, 16000},
    {11025, 12000, 8000},
}};

const std::array<int, 15>& bitratesOf(MpegVersion version, int layer)
{
    // Every version other than MPEG-1 shares the second set of rows; layer must be 1 to 3 or the
    // index leaves the table.
    return bitrateTable[version == MpegVersion::Mpeg1 ? 0 : 1][std::size_t(layer - 1)];
}

std::optional<MpegVersion> versionFromBits(int bits)
{
    switch (bits) {
    case 0: return MpegVersion::Mpeg25;
    case 2: return MpegVersion::Mpeg2;
    case 3: return MpegVersion::Mpeg1;
    default: return std::nullopt; // 1 is reserved
    }
}

} // namespace

int mpegFrameBytes(MpegVersion version, int layer, int bitrateKbps, int sampleRate, bool padded)
{
    // A free-format frame's length is not set by its header, so 0 is returned.
    if (bitrateKbps == 0)
        return 0;
    const int bitsPerSecond = bitrateKbps * 1000;
    if (layer == 1)
        return (12 * bitsPerSecond / sampleRate + (padded ? 1 : 0)) * 4;
    // Layer III outside MPEG-1 has half as many samples in a frame.
    const int bytesPerBitrate = (layer == 3 && version != MpegVersion::Mpeg1) ? 72 : 144;
    // Integer division truncates: MPEG-1 Layer III at 128 kbps and 44100 Hz gives 144 * 128000 /
    // 44100 = 417, or 418 with padding.
    return bytesPerBitrate * bitsPerSecond / sampleRate + (padded ? 1 : 0);
}

int MpegFrameHeader::frameBytes() const
{
    return mpegFrameBytes(version, layer, bitrateKbps, sampleRate, padded);
}

int MpegFrameHeader::samplesPerFrame() const
{
    if (layer == 1)
        return 384;
    return (layer == 3 && version != MpegVersion::Mpeg1) ? 576 : 1152;
}

int MpegFrameHeader::sideInformationBytes() const
{
    const bool mono = channelMode == ChannelMode::Mono;
    const int sideInformation = version == MpegVersion::Mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    // MPEG-1 stereo with a CRC gives 32 + 2 = 34 bytes.
    return sideInformation + (crcProtected ? 2 : 0);
}

bool MpegFrameHeader::sameStreamAs(const MpegFrameHeader& other) const
{
    // Bitrate, padding and channel mode may differ between frames of one stream.
    return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
}

std::span<const int> mpegBitrates(MpegVersion version, int layer)
{
    // Drops the free-format entry, leaving the other 14.
    return std::span(bitratesOf(version, layer)).subspan(1);
}

int mpegBitrateIndex(MpegVersion version, int layer, int bitrateKbps)
{
    const auto& table = bitratesOf(version, layer);
    // Starts at 1, so bitrate 0 (free format) is never found and gives -1.
    for (std::size_t index = 1; index < table.size(); ++index) {
        if (table[index] == bitrateKbps)
            return int(index);
    }
    return -1;
}

std::optional<MpegFrameHeader> parseMpegFrameHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const std::uint32_t word = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16
                               | std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
    // The top eleven bits must all be set.
    if ((word >> 21) != 0x7FF)
        return std::nullopt;
    const auto version = versionFromBits(int(word >> 19) & 3);
    const int layerBits = int(word >> 17) & 3;
    const int bitrateIndex = int(word >> 12) & 15;
    const int sampleRateIndex = int(word >> 10) & 3;
    if (!version || layerBits == 0 || bitrateIndex == 15 || sampleRateIndex == 3)
        return std::nullopt;

    MpegFrameHeader header;
    header.word = word;
    header.version = *version;
    // Layer bits count down: 3 is layer 1 and 1 is layer 3.
    header.layer = 4 - layerBits;
    header.bitrateKbps = bitratesOf(header.version, header.layer)[std::size_t(bitrateIndex)];
    // Rows are picked by MpegVersion's numeric value, so they follow its declared order.
    header.sampleRate = sampleRateTable[std::size_t(header.version)][std::size_t(sampleRateIndex)];
    header.padded = (word >> 9) & 1;
    // A clear protection bit means a CRC follows the header.
    header.crcProtected = !((word >> 16) & 1);
    header.channelMode = ChannelMode(int(word >> 6) & 3);
    return header;
}

} // namespace tessaloop
