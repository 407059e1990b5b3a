#include "decode/files/FileRegions.h"

#include "decode/files/FileDescriptor.h"

namespace tessaloop::decode {

namespace {

constexpr int id3v2TagLimit = 16; // tags in a row that are skipped at most
constexpr std::uint8_t id3v2FooterFlag = 0x10;

} // namespace

// Only version 4 defines the footer flag, and the footer is counted only
// where it is: a flag set by mistake would put the audio's start inside its
// first frame.
std::int64_t id3v2Length(int descriptor, std::int64_t offset)
{
    const std::optional<Id3v2Bounds> header = readId3v2Bounds(descriptor, offset, "ID3");
    if (!header)
        return 0;
    const std::int64_t length = id3v2HeaderSize + header->bodySize;
    const bool hasFooter
        = header->version == 4 && header->footerFlag && readId3v2Bounds(descriptor, offset + length, "3DI");
    return length + (hasFooter ? id3v2HeaderSize : 0);
}

std::optional<Id3v2Bounds> readId3v2Bounds(int descriptor, std::int64_t offset, std::string_view magic)
{
    const std::vector<std::uint8_t> bytes = readAt(descriptor, offset, std::size_t(id3v2HeaderSize));
    if (bytes.size() < std::size_t(id3v2HeaderSize) || !startsWith(bytes, magic) || bytes[3] == 0xff
        || bytes[4] == 0xff)
        return std::nullopt;
    Id3v2Bounds bounds{bytes[3], (bytes[5] & id3v2FooterFlag) != 0, 0};
    for (std::size_t index = 6; index < std::size_t(id3v2HeaderSize); ++index) {
        if (bytes[index] & 0x80)
            return std::nullopt;
        bounds.bodySize = (bounds.bodySize << 7) | bytes[index];
    }
    return bounds;
}

std::int64_t id3v2TagsEnd(int descriptor, ByteRange area)
{
    std::int64_t offset = area.begin;
    for (int tag = 0; tag < id3v2TagLimit; ++tag) {
        const std::int64_t length = id3v2Length(descriptor, offset);
        if (length == 0 || length > area.end - offset)
            break;
        offset += length;
    }
    return offset;
}

} // namespace tessaloop::decode
