#pragma once

#include <QByteArrayView>

#include <optional>

namespace tessaloop {

// The farthest a Layer III frame's main data may begin before its own
// main data area: main_data_begin has nine bits in MPEG-1, eight elsewhere.
inline constexpr int largestMainDataBegin = 511;

// Where a Layer III frame's main data (its scale factors and Huffman-coded
// samples) lies, as its side information says. The main data need not
// start in its own frame: it may begin up to 511 bytes (255 outside MPEG-1)
// earlier, in what the frames before it left unused of their main data
// areas (the bit reservoir). It never runs past its own frame's end.
struct Layer3MainData {
    // Bytes of main data areas, counted back from this frame's own area,
    // where its main data begins: the side information's main_data_begin.
    int mainDataBegin = 0;
    // Its length: part2_3_length summed over the granules and channels, in
    // bits, rounded up to whole bytes.
    int mainDataBytes = 0;
    // The frame's own main data area: after the header, its CRC and the
    // side information, to the frame's end.
    int areaOffset = 0;
    int areaBytes = 0;
};

// Reads the side information of the Layer III frame at the start of bytes
// (MPEG-1, 2 or 2.5, mono or stereo, with or without CRC). None when bytes
// do not start with the header of a Layer III frame of known length, or
// hold less than the whole frame.
std::optional<Layer3MainData> readLayer3MainData(QByteArrayView bytes);

} // namespace tessaloop
