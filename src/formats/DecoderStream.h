#pragma once

namespace tessaloop {

// The audio that the decoder (tessaloop-decode) writes on its standard
// output and the encoder reads: signed 32-bit little-endian samples,
// 48000 sample frames a second, left and right interleaved. Both sides of
// the pipe and the finishing, which counts sample frames in time, take
// these from here.
inline constexpr int outputSampleRate = 48000;
inline constexpr int outputChannels = 2;

} // namespace tessaloop
