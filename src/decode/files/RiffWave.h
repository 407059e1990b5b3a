#pragma once

#include "decode/files/FileRegions.h"

#include <optional>

namespace tessaloop::decode {

// The data chunk of a RIFF/WAVE file whose format is MPEG audio (format tag
// 0x55, MPEG Layer III as Windows' codec writes it, or 0x50, Layer I or
// II): the bytes it claims, as far as the file holds them (to the file's
// end when it claims none). None for any other file, or where a chunk
// before the data claims more than the file holds.
std::optional<ByteRange> riffMpegData(int descriptor, std::int64_t fileSize);

} // namespace tessaloop::decode
