/*
 * Finds where a Layer III frame's main data lies from its side information. A bit reader walks
 * that information most significant bit first, and a layout chosen by MPEG version and channel
 * count gives the field widths. The reader takes main_data_begin, skips the private and scfsi
 * bits, and sums each granule and channel's 12-bit part2_3_length.
 */
#include "finish/Layer3MainData.h"

#include "finish/Mp3Frames.h"

namespace tessaloop {

namespace {

class BitReader {
public:
    explicit BitReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // Bits are taken most significant first and may cross a byte boundary: at position 6, reading
    // 4 bits of bytes 0b00000010 and 0b11000000 gives 0b1011.
    int read(int count)
    {
        int value = 0;
        for (int bit = 0; bit < count; ++bit, ++m_position) {
            const int byte = std::uint8_t(m_bytes[m_position / 8]);
            value = value << 1 | (byte >> (7 - m_position % 8) & 1);
        }
        return value;
    }
    void skip(int count) { m_position += count; }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

// The side information, field by field. Each granule of each channel
// opens with its part2_3_length (12 bits); the rest of its fields have the
// same width whichever block type they describe.
struct SideInformationLayout {
    int mainDataBeginBits;
    int privateBits;
    int sharedBitsPerChannel; // scfsi, MPEG-1 only
    int granules;
    int bitsAfterLengthPerGranule;
};

SideInformationLayout sideInformationLayout(const MpegFrameHeader& header)
{
    const bool mono = header.channels() == 1;
    if (header.version == MpegVersion::Mpeg1)
        return {9, mono ? 5 : 3, 4, 2, 47};
    return {8, mono ? 1 : 2, 0, 1, 51};
}

} // namespace

std::optional<Layer3MainData> readLayer3MainData(QByteArrayView bytes)
{
    const auto header = parseMpegFrameHeader(bytes);
    if (!header || header->layer != 3 || header->isFreeFormat() || bytes.size() < header->frameBytes())
        return std::nullopt;
    // The side information starts after the 4-byte header, and after the 2-byte CRC when there is
    // one.
    const int sideInformationOffset = 4 + (header->crcProtected ? 2 : 0);
    const int areaOffset = 4 + header->sideInformationBytes();
    if (areaOffset > header->frameBytes())
        return std::nullopt;

    const SideInformationLayout layout = sideInformationLayout(*header);
    BitReader side(bytes.sliced(sideInformationOffset, areaOffset - sideInformationOffset));
    Layer3MainData mainData;
    mainData.mainDataBegin = side.read(layout.mainDataBeginBits);
    side.skip(layout.privateBits + layout.sharedBitsPerChannel * header->channels());
    int mainDataBits = 0;
    for (int granule = 0; granule < layout.granules; ++granule) {
        for (int channel = 0; channel < header->channels(); ++channel) {
            mainDataBits += side.read(12);
            side.skip(layout.bitsAfterLengthPerGranule);
        }
    }
    // The bit total is rounded up to whole bytes, so 1001 bits make 126 bytes.
    mainData.mainDataBytes = (mainDataBits + 7) / 8;
    mainData.areaOffset = areaOffset;
    mainData.areaBytes = header->frameBytes() - areaOffset;
    return mainData;
}

} // namespace tessaloop
