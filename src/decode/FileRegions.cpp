/*
 * Finds the tag blocks at both ends of a file so that the audio between them can be bounded.
 * id3v2TagsEnd walks forward from offset 0 over consecutive ID3v2 tags, sizing each from its
 * header. trailingTagsStart walks backward from the range's end, trying ID3v1, APEv2 and Lyrics3
 * at each step and taking off whichever one matches. Every read goes through readAt at an absolute
 * offset, and a tag count bounds both walks.
 */
#include "decode/FileRegions.h"

#include "decode/FileDescriptor.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace tessaloop::decode {

namespace {

constexpr std::size_t id3v2HeaderSize = 10;
constexpr int id3v2TagLimit = 16; // tags in a row that are skipped at most
constexpr std::int64_t id3v1Size = 128;
constexpr std::int64_t apeFooterSize = 32;
constexpr std::uint32_t apeHasHeader = 0x80000000u;
constexpr std::int64_t lyrics3EndSize = 9;   // "LYRICSEND" or "LYRICS200"
constexpr std::int64_t lyrics3v2SizeField = 6;
constexpr std::int64_t lyrics3v1Longest = 5100 + 11 + 9;
constexpr int trailingTagLimit = 8;

// The length of an ID3v2 tag (header and footer included) at the offset, or 0.
std::int64_t id3v2Length(int descriptor, std::int64_t offset)
{
    const std::vector<std::uint8_t> header = readAt(descriptor, offset, id3v2HeaderSize);
    if (header.size() < id3v2HeaderSize || header[0] != 'I' || header[1] != 'D' || header[2] != '3'
        || header[3] == 0xff || header[4] == 0xff)
        return 0;
    std::int64_t length = 0;
    // The last four header bytes are a size written seven bits to a byte, so any set top bit means
    // no tag. For example, 00 00 02 01 gives 2*128+1 = 257 bytes of tag body.
    for (std::size_t index = 6; index < id3v2HeaderSize; ++index) {
        if (header[index] & 0x80)
            return 0;
        length = (length << 7) | header[index];
    }
    const bool hasFooter = (header[5] & 0x10) != 0;
    // The 10-byte header is added, and 10 more when the footer flag is set, so 257 becomes 267, or
    // 277 with a footer.
    return length + std::int64_t(id3v2HeaderSize) * (hasFooter ? 2 : 1);
}

bool startsWith(const std::vector<std::uint8_t>& bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16
        | std::uint32_t(bytes[at + 3]) << 24;
}

// Each gives the length of its kind of tag that ends at end, or 0.

std::int64_t id3v1Before(int descriptor, std::int64_t end)
{
    // ID3v1 has a fixed 128-byte length and is recognised by its first three bytes.
    return startsWith(readAt(descriptor, end - id3v1Size, 3), "TAG") ? id3v1Size : 0;
}

std::int64_t apeTagBefore(int descriptor, std::int64_t end)
{
    const std::vector<std::uint8_t> footer = readAt(descriptor, end - apeFooterSize, std::size_t(apeFooterSize));
    if (footer.size() < std::size_t(apeFooterSize) || !startsWith(footer, "APETAGEX"))
        return 0;
    // The footer's size at byte 12 counts the items and the footer but not the optional header,
    // whose presence is the top bit of the flags at byte 20. For example, size 500 with a header
    // gives 532. A size smaller than the footer itself is no tag.
    const std::int64_t size = littleEndian32(footer, 12); // items and footer
    const bool hasHeader = (littleEndian32(footer, 20) & apeHasHeader) != 0;
    return size < apeFooterSize ? 0 : size + (hasHeader ? apeFooterSize : 0);
}

std::int64_t lyrics3Before(int descriptor, std::int64_t end)
{
    const std::vector<std::uint8_t> marker = readAt(descriptor, end - lyrics3EndSize, std::size_t(lyrics3EndSize));
    // Six decimal digits just before the marker give a size, to which the digits and the marker
    // are added. For example, "000123" gives 123 + 6 + 9 = 138 bytes.
    if (startsWith(marker, "LYRICS200")) {
        const std::vector<std::uint8_t> digits
            = readAt(descriptor, end - lyrics3EndSize - lyrics3v2SizeField, std::size_t(lyrics3v2SizeField));
        if (digits.size() != std::size_t(lyrics3v2SizeField)
            || !std::all_of(digits.begin(), digits.end(), [](std::uint8_t c) { return c >= '0' && c <= '9'; }))
            return 0;
        std::int64_t size = 0;
        for (const std::uint8_t digit : digits)
            size = size * 10 + (digit - '0');
        return size + lyrics3v2SizeField + lyrics3EndSize;
    }
    if (!startsWith(marker, "LYRICSEND"))
        return 0;
    // The older form has no size field. Its start is the last LYRICSBEGIN within the longest such
    // tag before the end, searched from offset 0 when the file is shorter than that.
    const std::int64_t from = std::max<std::int64_t>(0, end - lyrics3v1Longest);
    const std::vector<std::uint8_t> tail = readAt(descriptor, from, std::size_t(end - from));
    const std::string_view text(reinterpret_cast<const char*>(tail.data()), tail.size());
    const std::size_t begin = text.rfind("LYRICSBEGIN");
    // The length runs from that LYRICSBEGIN to end.
    return begin == std::string_view::npos ? 0 : end - (from + std::int64_t(begin));
}

} // namespace

std::int64_t id3v2TagsEnd(int descriptor, std::int64_t fileSize)
{
    std::int64_t offset = 0;
    // Stops at the first offset without a tag, at a tag that would run past the file's end, or
    // after 16 tags.
    for (int tag = 0; tag < id3v2TagLimit; ++tag) {
        const std::int64_t length = id3v2Length(descriptor, offset);
        if (length == 0 || offset + length > fileSize)
            break;
        offset += length;
    }
    return offset;
}

std::int64_t trailingTagsStart(int descriptor, ByteRange within)
{
    std::int64_t end = within.end;
    for (int tag = 0; tag < trailingTagLimit; ++tag) {
        std::int64_t length = 0;
        // The first kind that recognises a tag ending here wins. Each step takes off one tag, so
        // tags stacked in any order are found.
        for (const auto tagBefore : {id3v1Before, apeTagBefore, lyrics3Before}) {
            if ((length = tagBefore(descriptor, end)) > 0)
                break;
        }
        // A tag longer than what is left of the range ends the walk, so end never drops below
        // within.begin. For example, in [100, 1000) an ID3v1 tag moves end to 872, and an APE tag
        // then claiming 900 bytes is refused.
        if (length <= 0 || length > end - within.begin)
            break;
        end -= length;
    }
    return end;
}

} // namespace tessaloop::decode
