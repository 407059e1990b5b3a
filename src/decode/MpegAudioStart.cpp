#include "decode/MpegAudioStart.h"

#include <cerrno>
#include <unistd.h>

namespace tessaloop::decode {

namespace {

constexpr std::size_t headerSize = 4;
// 144 * 640 kbit/s / 32000 Hz, plus the padding byte: the longest frame a
// free-format encoder writes.
constexpr int longestFreeFormatFrame = 2881;
constexpr std::size_t id3HeaderSize = 10;
constexpr int id3TagLimit = 16; // tags in a row that are skipped at most

// The length of an ID3v2 tag (header and footer included) at the offset, or 0.
std::int64_t id3v2Length(int descriptor, std::int64_t offset)
{
    const std::vector<std::uint8_t> header = readAt(descriptor, offset, id3HeaderSize);
    if (header.size() < id3HeaderSize || header[0] != 'I' || header[1] != 'D' || header[2] != '3'
        || header[3] == 0xff || header[4] == 0xff)
        return 0;
    std::int64_t length = 0;
    for (std::size_t index = 6; index < id3HeaderSize; ++index) {
        if (header[index] & 0x80)
            return 0;
        length = (length << 7) | header[index];
    }
    const bool hasFooter = (header[5] & 0x10) != 0;
    return length + std::int64_t(id3HeaderSize) * (hasFooter ? 2 : 1);
}

std::int64_t skipId3v2Tags(int descriptor)
{
    std::int64_t offset = 0;
    for (int tag = 0; tag < id3TagLimit; ++tag) {
        const std::int64_t length = id3v2Length(descriptor, offset);
        if (length == 0)
            break;
        offset += length;
    }
    return offset;
}

std::optional<MpegFrameHeader> headerAt(const std::vector<std::uint8_t>& bytes, std::size_t position)
{
    if (position + headerSize > bytes.size())
        return std::nullopt;
    return parseMpegFrameHeader(std::span(bytes).subspan(position, headerSize));
}

// The shortest frame of a fixed bitrate in this stream: no free-format
// frame is plausibly shorter.
int shortestFrame(MpegFrameHeader header)
{
    header.bitrateKbps = mpegBitrates(header.version, header.layer).front();
    header.padded = false;
    return header.frameBytes();
}

bool nextFrameFollows(const std::vector<std::uint8_t>& bytes, const MpegFrameHeader& first)
{
    const auto sameStream = [&](std::size_t position) {
        const auto next = headerAt(bytes, position);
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

std::vector<std::uint8_t> readAt(int descriptor, std::int64_t offset, std::size_t size, int* error)
{
    std::vector<std::uint8_t> bytes(size);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t count = ::pread(descriptor, bytes.data() + filled, size - filled, off_t(offset) + off_t(filled));
        if (count > 0) {
            filled += std::size_t(count);
        } else if (count == 0 || errno != EINTR) {
            if (count < 0 && error)
                *error = errno;
            break;
        }
    }
    bytes.resize(filled);
    return bytes;
}

std::optional<MpegAudioStart> findMpegAudioStart(int descriptor)
{
    const std::int64_t offset = skipId3v2Tags(descriptor);
    const std::vector<std::uint8_t> bytes
        = readAt(descriptor, offset, std::size_t(longestFreeFormatFrame) + headerSize);
    const auto first = headerAt(bytes, 0);
    if (!first || !nextFrameFollows(bytes, *first))
        return std::nullopt;
    return MpegAudioStart{offset, *first};
}

} // namespace tessaloop::decode
