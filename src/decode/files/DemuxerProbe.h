#pragma once

#include "decode/files/FileRegions.h"

#include <optional>
#include <string>

namespace tessaloop::decode {

// The demuxer FFmpeg would read the bytes with, as it probes them when it
// opens them (the same reads, the same scores); none when it recognises
// nothing or nothing of the audio containers it may open.
std::optional<std::string> probedDemuxer(int descriptor, ByteRange bytes);

} // namespace tessaloop::decode
