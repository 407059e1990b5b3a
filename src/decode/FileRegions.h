#pragma once

#include <cstdint>

namespace tessaloop::decode {

// The bytes [begin, end) of a file.
struct ByteRange {
    std::int64_t begin = 0;
    std::int64_t end = 0;

    std::int64_t size() const { return end - begin; }
};

// Where the ID3v2 tags that a file begins with end (0 without any); a tag
// that claims to reach past the file's end is not skipped.
std::int64_t id3v2TagsEnd(int descriptor, std::int64_t fileSize);

// Where the tags that end an MPEG audio file begin: ID3v1, APEv2 and
// Lyrics3, in any order; within.end when there are none. A tag that claims
// to reach before within.begin is no tag.
std::int64_t trailingTagsStart(int descriptor, ByteRange within);

} // namespace tessaloop::decode
