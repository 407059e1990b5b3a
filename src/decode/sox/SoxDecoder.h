#pragma once

#include "decode/AudioSink.h"
#include "decode/InputResult.h"
#include "decode/files/MpegAudioStart.h"

#include <string>

namespace tessaloop::decode {

// Decodes MPEG audio that FFmpeg cannot read (free format above all) with
// sox, whose MP3 reader (libmad) can: the file, already open, is fed to
// sox's standard input, so sox never sees a path. sox decodes at the
// stream's own rate; the encoder delay and padding that the file declares
// are dropped as FFmpeg drops them, and the result goes through the same
// stereo mix and resampling as FFmpeg's output. The stream runs from its
// start to audioEnd, where the tags that may end the file begin.
InputResult decodeWithSox(const std::string& soxProgram, int descriptor, std::int64_t audioEnd,
                          const MpegAudioStart& start, AudioSink& sink);

} // namespace tessaloop::decode
