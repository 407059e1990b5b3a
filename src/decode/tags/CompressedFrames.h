#pragma once

#include "decode/tags/FileTags.h"

#include <taglib/tbytevector.h>

#include <cstddef>
#include <vector>

namespace tessaloop::decode {

// How much the compressed ID3v2 frames of one file may inflate to, all
// together: TagLib inflates such a frame whole, and a frame of a few
// hundred kilobytes can inflate to hundreds of megabytes. A frame that
// would take more than is left is kept by TagLib unread.
struct InflationAllowance {
    std::size_t pictures = 0;
    std::size_t otherFrames = 0;
};

// A text is kept up to longestTagText bytes: a megabyte of text frames
// holds more than any tag's texts, and costs TagLib a few (four bytes to a
// character). A picture is kept up to the cover limit, with room for its
// MIME type and description, when the cover is wanted; inflated, it costs
// no more than the same picture stored plain.
InflationAllowance inflationAllowance(PictureWanted picture);

struct TagBytePatch {
    std::size_t offset; // from the start of the tag's header
    char value;
};

// The bytes to change in an ID3v2 tag (its header and the tagSize bytes
// after it, as far as the file holds them) so that TagLib inflates none of
// its compressed frames beyond what is left of allowance: each such frame
// is marked encrypted instead, which TagLib keeps as bytes it does not
// read. The frames are walked as TagLib 1.13 walks them, through TagLib's
// own headers, and each compressed one is inflated here, at most one byte
// past what is left, into a small buffer, so that the size its header
// claims is never trusted. What the frames that fit take is taken off the
// allowance.
std::vector<TagBytePatch> patchesAgainstInflation(const TagLib::ByteVector& tag, InflationAllowance& allowance);

// How many bytes TagLib's inflating of the zlib stream at the start of
// input gives (up to the stream's end or its first error), counted no
// further than limit + 1.
std::size_t inflatedSizeUpTo(const TagLib::ByteVector& input, std::size_t limit);

} // namespace tessaloop::decode
