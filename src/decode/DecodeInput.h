#pragma once

#include "decode/AudioSink.h"
#include "decode/FileRegions.h"
#include "decode/InputFile.h"
#include "decode/InputResult.h"
#include "decode/MpegAudioStart.h"
#include "decode/ReportSink.h"

#include <optional>
#include <string>

namespace tessaloop::decode {

struct DecodeOptions {
    // The sox program that decodes MPEG audio FFmpeg cannot read (free
    // format); none means such input fails.
    std::optional<std::string> soxProgram;
    // Each input is brought to this integrated loudness (LUFS) before it
    // goes to the sink; none leaves every input as it is.
    std::optional<double> targetLoudness;
};

// Where an input's audio lies in its file.
struct AudioBytes {
    ByteRange range;
    std::optional<MpegAudioStart> mpegAudio; // for MPEG audio, where its stream starts
};

// An input opened, its audio found and, to be levelled, measured: all that
// decoding it into the joined audio still needs.
struct PreparedInput {
    std::string path;
    OpenedInput opened;
    AudioBytes audio;
    std::optional<InputResult> failure; // why it cannot be decoded, as found so far
    std::optional<std::int64_t> length; // as the container told the measuring
    double gainDb = 0;                  // that brings it to the level asked for
    double truePeak = 0;                // linear, as measured
};

// Opens an input and finds its audio; to be levelled, decodes it once to
// measure it (with FFmpeg's messages kept on the calling thread).
PreparedInput prepareInput(const std::string& path, const DecodeOptions& options);

// Decodes a prepared input into the sink, with its gain, then reads its tags
// (its pictures only when wanted); its length goes to the listener as soon
// as it is known. The input's file is closed when it returns.
InputResult decodePrepared(PreparedInput& input, const DecodeOptions& options, AudioSink& sink,
                           ReportSink& listener, PictureWanted picture);

// Both, one after the other.
InputResult decodeInput(const std::string& path, const DecodeOptions& options, AudioSink& sink,
                        ReportSink& listener, PictureWanted picture);

} // namespace tessaloop::decode
