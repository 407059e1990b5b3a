#pragma once

#include "decode/files/MpegAudioStart.h"

#include <cstdint>
#include <limits>

namespace tessaloop::decode {

// Which samples of a stream decoded frame by frame (the header frame that
// carries the Xing/Info tag decoded too, as silence) FFmpeg would keep:
// from `first` on, less the encoder's padding [paddingBegin, paddingEnd).
struct KeptSamples {
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    std::int64_t first = 0;
    std::int64_t paddingBegin = never;
    std::int64_t paddingEnd = never;
};

// Reads the encoder delay and padding that a Xing/Info frame with a LAME
// tag declares, and drops them as FFmpeg's MP3 demuxer does: the delay plus
// the decoder's own 529 samples at the start, and the padding before the
// declared end (samples past that end are kept, as FFmpeg keeps them). The
// stream ends at audioEnd, before the tags that may end the file.
// The tag frame itself is dropped too, unless it declares neither a frame
// count nor a size. Without a tag, everything is kept.
KeptSamples samplesFfmpegKeeps(int descriptor, std::int64_t audioEnd, const MpegAudioStart& start);

} // namespace tessaloop::decode
