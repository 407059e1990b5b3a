#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <vector>

namespace tessaloop::decode {

// The gains that mix an input layout into stereo, row by row (left, then
// right), one column per input channel: each side is the average of the
// front, centre, back and side channels of that side that the input has.
// Mono thus reaches both sides whole, and stereo stays as it is.
std::vector<double> stereoMatrix(const AVChannelLayout& layout);

} // namespace tessaloop::decode
