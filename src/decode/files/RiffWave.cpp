#include "decode/files/RiffWave.h"

#include "decode/files/FileDescriptor.h"

namespace tessaloop::decode {

namespace {

constexpr std::int64_t riffHeaderSize = 12; // "RIFF", its size, "WAVE"
constexpr std::int64_t chunkHeaderSize = 8; // its name and size
constexpr int chunkLimit = 64;              // chunks before the data that are read at most
constexpr std::uint16_t mpegLayer3 = 0x55;
constexpr std::uint16_t mpegLayers1And2 = 0x50;

std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t index = width; index > 0; --index)
        value = value << 8 | bytes[at + index - 1];
    return value;
}

bool isMpegFormat(int descriptor, std::int64_t formatChunk)
{
    const std::vector<std::uint8_t> tag = readAt(descriptor, formatChunk, 2);
    if (tag.size() < 2)
        return false;
    const auto format = std::uint16_t(littleEndian(tag, 0, 2));
    return format == mpegLayer3 || format == mpegLayers1And2;
}

// The audio's own frames tell where it ends: a data chunk cut off (a
// download that stopped) holds what the file holds, and one whose size a
// writer that streamed it left at 0 runs to the file's end.
ByteRange dataChunk(std::int64_t body, std::int64_t size, std::int64_t fileSize)
{
    if (size == 0 || size > fileSize - body)
        return {body, fileSize};
    return {body, body + size};
}

} // namespace

std::optional<ByteRange> riffMpegData(int descriptor, std::int64_t fileSize)
{
    const std::vector<std::uint8_t> header = readAt(descriptor, 0, std::size_t(riffHeaderSize));
    if (header.size() < std::size_t(riffHeaderSize) || !startsWith(header, "RIFF")
        || std::memcmp(header.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    bool mpegFormat = false;
    std::int64_t offset = riffHeaderSize;
    for (int chunk = 0; chunk < chunkLimit; ++chunk) {
        const std::vector<std::uint8_t> chunkHeader = readAt(descriptor, offset, std::size_t(chunkHeaderSize));
        if (chunkHeader.size() < std::size_t(chunkHeaderSize))
            return std::nullopt;
        const std::int64_t body = offset + chunkHeaderSize;
        const std::int64_t size = littleEndian(chunkHeader, 4, 4);
        if (startsWith(chunkHeader, "data"))
            return mpegFormat ? std::optional(dataChunk(body, size, fileSize)) : std::nullopt;
        if (size > fileSize - body)
            return std::nullopt;
        if (startsWith(chunkHeader, "fmt "))
            mpegFormat = size >= 2 && isMpegFormat(descriptor, body);
        offset = body + size + (size & 1); // a chunk of odd length is padded
    }
    return std::nullopt;
}

} // namespace tessaloop::decode
