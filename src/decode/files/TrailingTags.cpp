/*
 * Finds the edges of a run of tags packed against the audio of an MPEG file. Each Before check
 * looks for one kind of tag whose last byte sits just before end, and each From check looks for
 * one that starts at offset; both return that tag's length or 0. trailingTagsStart tries its
 * checks in a fixed order, strips the first tag found and repeats from the new end, while
 * trailingTagsEnd does the same forwards from within.begin. A tag is taken only when the size
 * fields it carries agree with bytes that are actually there.
 */
#include "decode/files/TrailingTags.h"

#include "decode/files/FileDescriptor.h"

#include <algorithm>

namespace tessaloop::decode {

namespace {

constexpr std::int64_t id3v1Size = 128;
// APEv2 header and footer share this 32-byte layout: size at 12, item count at 16, flags at 20.
constexpr std::int64_t apeFooterSize = 32;
// Bit 31 means the tag has a header, and bit 29 means this block is that header.
constexpr std::uint32_t apeHasHeader = 0x80000000u;
constexpr std::uint32_t apeIsHeader = 0x20000000u;
constexpr std::size_t apeItemHeadLongest = 8 + 255 + 1; // value size, flags, key, NUL
// A corrupt count above 65536 is refused before the item walk, so it cannot drive that many reads.
constexpr std::uint32_t apeItemLimit = 1u << 16;
constexpr std::int64_t lyrics3EndSize = 9; // "LYRICSEND" or "LYRICS200"
constexpr std::int64_t lyrics3v2SizeField = 6;
constexpr std::string_view lyrics3Begin = "LYRICSBEGIN";
// Up to 5100 bytes of lyrics, plus "LYRICSBEGIN" (11) and "LYRICSEND" (9): the last 5120 bytes are
// searched.
constexpr std::int64_t lyrics3v1Longest = 5100 + 11 + 9;
// At most 8 tags are stripped in either direction.
constexpr int trailingTagLimit = 8;

// The caller must hold at least at + 4 bytes.
std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16
        | std::uint32_t(bytes[at + 3]) << 24;
}

bool textAt(int descriptor, std::int64_t offset, std::string_view text)
{
    // An end too small to hold the tag gives a negative offset, which is refused without a read.
    return offset >= 0 && startsWith(readAt(descriptor, offset, text.size()), text);
}

// Each gives the length of its kind of tag that ends at end, or 0.

std::int64_t id3v1Before(int descriptor, std::int64_t end)
{
    return textAt(descriptor, end - id3v1Size, "TAG") ? id3v1Size : 0;
}

// A tag without header is only its items and footer: as many items as the
// footer counts must fill the size it gives, exactly.
bool apeItemsFill(int descriptor, ByteRange items, std::uint32_t count)
{
    if (count > apeItemLimit)
        return false;
    std::int64_t offset = items.begin;
    // Each item is a 4-byte value size, 4-byte flags, a NUL-ended key, then the value. Key "Title"
    // puts its NUL at 13, so a 5-byte value moves offset on by 13 + 1 + 5 = 19.
    for (std::uint32_t item = 0; item < count; ++item) {
        // Items still counted with no bytes left means the count claims too many.
        if (offset >= items.end)
            return false;
        const std::vector<std::uint8_t> head = readAt(descriptor, offset, apeItemHeadLongest);
        // The key starts after the 8 bytes of size and flags; min keeps the search start valid on
        // a short read.
        const auto keyEnd = std::find(head.begin() + std::min<std::size_t>(head.size(), 8), head.end(), 0);
        // Fewer than 10 bytes cannot hold size, flags, a one-byte key and its NUL. No NUL in the
        // read means a key over 255 bytes.
        if (head.size() < 10 || keyEnd == head.end())
            return false;
        offset += (keyEnd - head.begin()) + 1 + std::int64_t(littleEndian32(head, 0));
    }
    // Leftover bytes and an overshoot both reject the tag.
    return offset == items.end;
}

std::int64_t apeTagBefore(int descriptor, std::int64_t end)
{
    const std::vector<std::uint8_t> footer = readAt(descriptor, end - apeFooterSize, std::size_t(apeFooterSize));
    if (footer.size() < std::size_t(apeFooterSize) || !startsWith(footer, "APETAGEX"))
        return 0;
    // The size counts items and footer but not the header.
    const std::int64_t size = littleEndian32(footer, 12); // items and footer
    // A size above end would put the tag's start before the file's first byte.
    if (size < apeFooterSize || size > end)
        return 0;
    if ((littleEndian32(footer, 20) & apeHasHeader) == 0)
        return apeItemsFill(descriptor, {end - size, end - apeFooterSize}, littleEndian32(footer, 16)) ? size : 0;
    const std::vector<std::uint8_t> header = readAt(descriptor, end - size - apeFooterSize, std::size_t(apeFooterSize));
    const bool headerThere = header.size() == std::size_t(apeFooterSize) && startsWith(header, "APETAGEX")
        && littleEndian32(header, 12) == std::uint32_t(size);
    // A header that repeats the footer's size adds its own 32 bytes to the length.
    return headerThere ? size + apeFooterSize : 0;
}

std::int64_t lyrics3v2Before(int descriptor, std::int64_t end)
{
    // Lyrics3 v2 ends with six ASCII digits, then "LYRICS200".
    const std::vector<std::uint8_t> digits
        = readAt(descriptor, end - lyrics3EndSize - lyrics3v2SizeField, std::size_t(lyrics3v2SizeField));
    if (digits.size() != std::size_t(lyrics3v2SizeField)
        || !std::all_of(digits.begin(), digits.end(), [](std::uint8_t c) { return c >= '0' && c <= '9'; }))
        return 0;
    std::int64_t size = 0;
    for (const std::uint8_t digit : digits)
        size = size * 10 + (digit - '0');
    // The digits count from "LYRICSBEGIN" up to themselves. "000100" gives 100 + 6 + 9 = 115, so
    // "LYRICSBEGIN" must stand at end - 115.
    const std::int64_t length = size + lyrics3v2SizeField + lyrics3EndSize;
    return size >= std::int64_t(lyrics3Begin.size()) && textAt(descriptor, end - length, lyrics3Begin) ? length : 0;
}

// Version 1 has no size: its start is the last "LYRICSBEGIN" within its
// longest length.
std::int64_t lyrics3v1Before(int descriptor, std::int64_t end)
{
    // Clamped at 0 for files shorter than the longest tag.
    const std::int64_t from = std::max<std::int64_t>(0, end - lyrics3v1Longest);
    const std::vector<std::uint8_t> tail = readAt(descriptor, from, std::size_t(end - from));
    const std::string_view text(reinterpret_cast<const char*>(tail.data()), tail.size());
    const std::size_t begin = text.rfind(lyrics3Begin);
    // With end 10000, from is 4880; a match at 4000 in the window puts the tag at 8880, 1120 bytes
    // long.
    return begin == std::string_view::npos ? 0 : end - (from + std::int64_t(begin));
}

std::int64_t lyrics3Before(int descriptor, std::int64_t end)
{
    if (textAt(descriptor, end - lyrics3EndSize, "LYRICS200"))
        return lyrics3v2Before(descriptor, end);
    return textAt(descriptor, end - lyrics3EndSize, "LYRICSEND") ? lyrics3v1Before(descriptor, end) : 0;
}

// An ID3v2.4 tag appended after the audio ends with a footer that repeats
// its header; the header must be where the footer's size points.
std::int64_t appendedId3v2Before(int descriptor, std::int64_t end)
{
    // The last id3v2HeaderSize bytes are read as a footer, which ID3v2.4 marks "3DI".
    const auto footer = readId3v2Bounds(descriptor, end - id3v2HeaderSize, "3DI");
    if (!footer || footer->version != 4 || !footer->footerFlag)
        return 0;
    // Body plus header plus footer.
    const std::int64_t length = footer->bodySize + 2 * id3v2HeaderSize;
    // The header is read only where it would lie at or after the file's start.
    const auto header = end - length >= 0 ? readId3v2Bounds(descriptor, end - length, "ID3") : std::nullopt;
    const bool headerThere
        = header && header->version == 4 && header->footerFlag && header->bodySize == footer->bodySize;
    return headerThere ? length : 0;
}

// Each gives the length of its kind of tag that begins at offset, or 0.

std::int64_t id3v1From(int descriptor, std::int64_t offset)
{
    return textAt(descriptor, offset, "TAG") ? id3v1Size : 0;
}

// Only a tag with a header tells its length from its start; its footer must
// be where the header's size puts it, and say the same.
std::int64_t apeTagFrom(int descriptor, std::int64_t offset)
{
    const std::vector<std::uint8_t> header = readAt(descriptor, offset, std::size_t(apeFooterSize));
    // Both flags must be set, so a footer found here gives no length.
    if (header.size() < std::size_t(apeFooterSize) || !startsWith(header, "APETAGEX")
        || (littleEndian32(header, 20) & (apeHasHeader | apeIsHeader)) != (apeHasHeader | apeIsHeader))
        return 0;
    // The footer begins size bytes after the header's start: a size of 100 puts it at offset +
    // 100, for 132 bytes in all.
    const std::int64_t size = littleEndian32(header, 12); // items and footer
    if (size < apeFooterSize)
        return 0;
    const std::vector<std::uint8_t> footer
        = readAt(descriptor, offset + size, std::size_t(apeFooterSize));
    const bool footerThere = footer.size() == std::size_t(apeFooterSize) && startsWith(footer, "APETAGEX")
        && littleEndian32(footer, 12) == std::uint32_t(size);
    return footerThere ? size + apeFooterSize : 0;
}

} // namespace

std::int64_t trailingTagsEnd(int descriptor, ByteRange within)
{
    std::int64_t begin = within.begin;
    for (int tag = 0; tag < trailingTagLimit; ++tag) {
        std::int64_t length = 0;
        // ID3v1 is tried first; the first check that finds a tag wins.
        for (const auto tagFrom : {id3v1From, apeTagFrom}) {
            if ((length = tagFrom(descriptor, begin)) > 0)
                break;
        }
        // A tag that would run past within.end ends the scan and is left in place.
        if (length <= 0 || length > within.end - begin)
            break;
        begin += length;
    }
    return begin;
}

std::int64_t trailingTagsStart(int descriptor, ByteRange within)
{
    std::int64_t end = within.end;
    for (int tag = 0; tag < trailingTagLimit; ++tag) {
        std::int64_t length = 0;
        // The checks run in this order, and the first that finds a tag ends the round.
        for (const auto tagBefore : {id3v1Before, apeTagBefore, lyrics3Before, appendedId3v2Before}) {
            if ((length = tagBefore(descriptor, end)) > 0)
                break;
        }
        // A tag reaching before within.begin ends the scan unstripped.
        if (length <= 0 || length > end - within.begin)
            break;
        end -= length;
    }
    return end;
}

} // namespace tessaloop::decode
