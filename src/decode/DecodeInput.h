#pragma once

#include "decode/AudioSink.h"
#include "decode/InputResult.h"

#include <optional>
#include <string>

namespace tessaloop::decode {

struct DecodeOptions {
    // The sox program that decodes MPEG audio FFmpeg cannot read (free
    // format); none means such input fails.
    std::optional<std::string> soxProgram;
};

// Opens and decodes one input into the sink; at most one file is open at a
// time, and none when it returns.
InputResult decodeInput(const std::string& path, const DecodeOptions& options, AudioSink& sink);

} // namespace tessaloop::decode
