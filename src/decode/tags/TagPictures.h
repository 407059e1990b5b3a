#pragma once

#include "decode/tags/FileTags.h"

#include <optional>

namespace TagLib {
class File;
}

namespace tessaloop::decode {

// The file's front cover, or else its first picture, from the tag its
// format keeps pictures in (ID3v2 APIC, FLAC picture blocks, Xiph
// METADATA_BLOCK_PICTURE, MP4 covr, APEv2 "Cover Art", ASF WM/Picture).
// Only a picture whose bytes are JPEG, PNG, GIF or WebP, of at most the
// cover limit, counts: anything else a tag calls a picture is left out.
std::optional<FilePicture> coverPictureOf(TagLib::File& file);

// The MIME type of an image by its first bytes; empty for anything but
// JPEG, PNG, GIF and WebP.
std::string imageMimeType(const std::vector<std::uint8_t>& data);

} // namespace tessaloop::decode
