#pragma once

#include "decode/AudioSink.h"
#include "decode/InputResult.h"

namespace tessaloop::decode {

// Decodes the first audio stream of an opened file with FFmpeg's libraries
// into the sink, as `ffmpeg -map 0:a:0 -af pan=...,aresample=48000` would:
// without the encoder delay and padding that the file declares, mixed to
// stereo at 48000 Hz. Only audio container formats are read, and no other
// file is opened on the file's behalf. Nothing decoded is a noaudio failure.
InputResult decodeWithFfmpeg(int descriptor, AudioSink& sink);

} // namespace tessaloop::decode
