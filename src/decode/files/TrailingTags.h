#pragma once

#include "decode/files/FileRegions.h"

namespace tessaloop::decode {

// Where the tags that end an MPEG audio file begin: ID3v1, APEv2, Lyrics3
// and ID3v2.4 with its footer, in any order; within.end when there are
// none. A tag is taken only where the bytes its size fields point to are
// there: one whose fields claim more is no tag, nor one that would reach
// before within.begin.
std::int64_t trailingTagsStart(int descriptor, ByteRange within);

// Where such tags end that begin at within.begin, read from their start:
// ID3v1 and APEv2 with its header, in any order (the others tell their
// length only at their end); within.begin when there are none.
std::int64_t trailingTagsEnd(int descriptor, ByteRange within);

} // namespace tessaloop::decode
