/*
 * Parses the four bytes of an MPEG audio frame header into version, layer, bitrate, sample rate,
 * padding and mono, looking each up from the header's bit fields. It derives from these the
 * samples and bytes of a frame. A bitrate index of 0 gives bitrate 0, which is free format, so its
 * frame length cannot be computed from the header.
 */
#include "decode/MpegFrameHeader.h"

#include <array>

namespace tessaloop::decode {

namespace {

using Version = MpegFrameHeader::Version;
using BitrateRow = std::array<int, 15>; // kbit/s by bitrate index; 0 is free format

constexpr BitrateRow mpeg1Layer1{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
constexpr BitrateRow mpeg1Layer2{0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr BitrateRow mpeg1Layer3{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr BitrateRow mpeg2Layer1{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr BitrateRow mpeg2Layers2And3{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

const BitrateRow& bitrates(Version version, int layer)
{
    if (version != Version::mpeg1)
        return layer == 1 ? mpeg2Layer1 : mpeg2Layers2And3;
    if (layer == 1)
        return mpeg1Layer1;
    return layer == 2 ? mpeg1Layer2 : mpeg1Layer3;
}

constexpr std::array<int, 3> mpeg1SampleRates{44100, 48000, 32000};

int sampleRateDivisor(Version version)
{
    switch (version) {
    case Version::mpeg1:
        return 1;
    case Version::mpeg2:
        return 2;
    case Version::mpeg25:
        break;
    }
    return 4;
}

} // namespace

std::optional<MpegFrameHeader> parseMpegFrameHeader(std::span<const std::uint8_t> bytes)
{
    // The header must start with 11 set sync bits. Reserved values of version, layer, bitrate
    // index and sample rate index are refused.
    if (bytes.size() < 4 || bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0)
        return std::nullopt;
    const int versionBits = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitrateIndex = bytes[2] >> 4;
    const int sampleRateIndex = (bytes[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || sampleRateIndex == 3)
        return std::nullopt;
    MpegFrameHeader header;
    header.version = versionBits == 3 ? Version::mpeg1 : versionBits == 2 ? Version::mpeg2 : Version::mpeg25;
    // Layer bits 3, 2 and 1 mean layers 1, 2 and 3.
    header.layer = 4 - layerBits;
    header.bitrate = bitrates(header.version, header.layer)[std::size_t(bitrateIndex)] * 1000;
    // The MPEG-1 rates are halved for MPEG-2 and quartered for MPEG-2.5. For example, index 1
    // gives 48000, 24000 or 12000 Hz.
    header.sampleRate = mpeg1SampleRates[std::size_t(sampleRateIndex)] / sampleRateDivisor(header.version);
    header.padded = (bytes[2] & 2) != 0;
    // Channel mode 3 in the top two bits of the last byte is a single channel.
    header.mono = (bytes[3] >> 6) == 3;
    return header;
}

int MpegFrameHeader::samplesPerFrame() const
{
    if (layer == 1)
        return 384;
    return layer == 3 && version != Version::mpeg1 ? 576 : 1152;
}

int MpegFrameHeader::frameLength() const
{
    if (isFreeFormat())
        return 0;
    // Layer 1 counts four-byte slots. For example, 32000 bit/s at 32000 Hz gives (12*32000/32000 +
    // 0)*4 = 48 bytes.
    if (layer == 1)
        return (12 * bitrate / sampleRate + (padded ? 1 : 0)) * 4;
    // Evaluated left to right in integers. For example, MPEG-1 layer 3 at 128000 bit/s and 44100
    // Hz gives 144*128000/44100 = 417 bytes, or 418 when padded.
    return samplesPerFrame() / 8 * bitrate / sampleRate + (padded ? 1 : 0);
}

bool MpegFrameHeader::sameStreamAs(const MpegFrameHeader& other) const
{
    // Bitrate and padding may change from frame to frame, so only version, layer and sample rate
    // have to match.
    return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
}

} // namespace tessaloop::decode
