#pragma once

#include "join/InputTags.h"

#include <optional>

namespace TagLib {
class File;
}

namespace tessaloop {

// The file's front cover, or else its first picture, from the tag its
// format keeps pictures in (ID3v2 APIC, FLAC picture blocks, Xiph
// METADATA_BLOCK_PICTURE, MP4 covr, APEv2 "Cover Art"). None that is
// absurdly large for a cover.
std::optional<TagPicture> coverPictureOf(TagLib::File& file);

} // namespace tessaloop
