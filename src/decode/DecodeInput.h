#pragma once

#include "decode/AudioDecode.h"
#include "decode/AudioSink.h"
#include "decode/files/InputFile.h"
#include "decode/InputResult.h"
#include "decode/ReportSink.h"

#include <optional>
#include <string>

namespace tessaloop::decode {

// An input checked as soon as its path came: opened, its audio found and
// its stream opened, or why not. Its file may be closed again while it
// waits for its turn, so that few files are open at a time; it is then
// opened again, and must be the same file.
struct CheckedInput {
    std::size_t index = 0; // among the paths, in the order they came, from 0
    std::string path;
    OpenedInput opened;
    AudioBytes audio;
    std::optional<Failure> failure;
};

CheckedInput checkInput(std::size_t index, std::string path, const DecodeOptions& options);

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

// Takes a checked input on, opening its file again if it was closed; to be
// levelled, decodes it once to measure it (with FFmpeg's messages kept on
// the calling thread).
PreparedInput prepareInput(CheckedInput checked, const DecodeOptions& options);

// Decodes a prepared input into the sink, with its gain, then reads its tags
// (its pictures only when wanted); its length goes to the listener as soon
// as it is known. The input's file is closed when it returns.
InputResult decodePrepared(PreparedInput& input, const DecodeOptions& options, AudioSink& sink,
                           ReportSink& listener, PictureWanted picture);

// All three, one after the other.
InputResult decodeInput(const std::string& path, const DecodeOptions& options, AudioSink& sink,
                        ReportSink& listener, PictureWanted picture);

} // namespace tessaloop::decode
