#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace tessaloop::decode {

// The bytes [begin, end) of a file.
struct ByteRange {
    std::int64_t begin = 0;
    std::int64_t end = 0;

    std::int64_t size() const { return end - begin; }
};

inline bool startsWith(const std::vector<std::uint8_t>& bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

// What the ten bytes that open an ID3v2 tag ("ID3") or close one of version
// 4 ("3DI") say.
struct Id3v2Bounds {
    int version = 0;
    bool footerFlag = false;   // a footer follows: only version 4 has one
    std::int64_t bodySize = 0; // without header and footer
};

constexpr std::int64_t id3v2HeaderSize = 10;

// The bounds in the ten bytes at offset when they open with magic ("ID3" or
// "3DI") and are well formed.
std::optional<Id3v2Bounds> readId3v2Bounds(int descriptor, std::int64_t offset, std::string_view magic);

// The length of an ID3v2 tag (header and footer included) at the offset, or
// 0 when none begins there.
std::int64_t id3v2Length(int descriptor, std::int64_t offset);

// Where the ID3v2 tags that the area begins with end (area.begin without
// any); a tag that claims to reach past the area's end is not skipped.
std::int64_t id3v2TagsEnd(int descriptor, ByteRange area);

} // namespace tessaloop::decode
