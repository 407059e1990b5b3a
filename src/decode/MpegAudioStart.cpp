/*
 * Decides whether an offset starts MPEG audio. It reads enough bytes for the longest free-format
 * frame plus one more header, parses the header at the offset, and requires a header of the same
 * stream where the first frame ends. A fixed-bitrate frame gives that distance exactly. A
 * free-format frame is tried at every distance from the stream's shortest fixed-bitrate frame up
 * to the longest free-format one.
 */
#include "decode/MpegAudioStart.h"

#include "decode/FileDescriptor.h"

namespace tessaloop::decode {

namespace {

constexpr std::size_t headerSize = 4;
// 144 * 640 kbit/s / 32000 Hz, plus the padding byte: the longest frame a
// free-format encoder writes.
constexpr int longestFreeFormatFrame = 2881;

std::optional<MpegFrameHeader> headerAt(const std::vector<std::uint8_t>& bytes, std::size_t position)
{
    // With fewer than four bytes left there is no header, so a short file ends the search rather
    // than reading past the buffer.
    if (position + headerSize > bytes.size())
        return std::nullopt;
    return parseMpegFrameHeader(std::span(bytes).subspan(position, headerSize));
}

// The shortest frame of a fixed bitrate in this stream: no free-format
// frame is plausibly shorter.
int shortestFrame(MpegFrameHeader header)
{
    // Takes the first entry of the bitrate list, without padding, as the lower bound of the
    // search.
    header.bitrateKbps = mpegBitrates(header.version, header.layer).front();
    header.padded = false;
    return header.frameBytes();
}

bool nextFrameFollows(const std::vector<std::uint8_t>& bytes, const MpegFrameHeader& first)
{
    const auto sameStream = [&](std::size_t position) {
        const auto next = headerAt(bytes, position);
        // The next header must also agree on being free format, so a free-format frame is never
        // taken as followed by a fixed-bitrate one.
        return next && next->sameStreamAs(first) && next->isFreeFormat() == first.isFreeFormat();
    };
    if (!first.isFreeFormat())
        return sameStream(std::size_t(first.frameBytes()));
    for (int distance = shortestFrame(first); distance <= longestFreeFormatFrame; ++distance) {
        if (sameStream(std::size_t(distance)))
            return true;
    }
    return false;
}

} // namespace

std::optional<MpegAudioStart> findMpegAudioStart(int descriptor, std::int64_t offset)
{
    const std::vector<std::uint8_t> bytes
        = readAt(descriptor, offset, std::size_t(longestFreeFormatFrame) + headerSize);
    const auto first = headerAt(bytes, 0);
    if (!first || !nextFrameFollows(bytes, *first))
        return std::nullopt;
    return MpegAudioStart{offset, *first};
}

} // namespace tessaloop::decode
