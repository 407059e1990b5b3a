#pragma once

#include "decode/AudioSink.h"
#include "decode/ffmpeg/FfmpegDecoder.h"
#include "decode/files/FileRegions.h"
#include "decode/files/MpegAudioStart.h"
#include "decode/ReportSink.h"

#include <optional>
#include <string>
#include <vector>

namespace tessaloop::decode {

struct DecodeOptions {
    // The sox program that decodes MPEG audio FFmpeg cannot read (free
    // format); none means such input fails.
    std::optional<std::string> soxProgram = {};
    // Each input is brought to this integrated loudness (LUFS) before it
    // goes to the sink; none leaves every input as it is.
    std::optional<double> targetLoudness = {};
};

// Where an input's audio lies in its file.
struct AudioBytes {
    ByteRange range;
    std::optional<MpegAudioStart> mpegAudio; // for MPEG audio, where its stream starts
    // For MPEG audio, once its frames are walked: the streams that follow
    // one another in it (files joined end to end).
    std::vector<MpegStream> streams = {};
    bool inRiffWave = false; // MPEG audio in a RIFF/WAVE file's data chunk
};

// Decodes an input's audio into the sink, each stream of MPEG audio by the
// reader that reads it: FFmpeg's, or SoX's for what FFmpeg cannot read (free
// format). Several streams in one file decode one after the other, each as
// it would alone, and their length goes to the listener once, for them
// all; a stream that neither reader can read fails the input, named by its
// place in the file.
FfmpegDecoded decodeAudio(int file, const AudioBytes& audio, const DecodeOptions& options, AudioSink& sink,
                          ReportSink& listener);

} // namespace tessaloop::decode
