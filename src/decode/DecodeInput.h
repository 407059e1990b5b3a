#pragma once

#include "decode/AudioSink.h"
#include "decode/InputResult.h"
#include "decode/ReportSink.h"

#include <optional>
#include <string>

namespace tessaloop::decode {

struct DecodeOptions {
    // The sox program that decodes MPEG audio FFmpeg cannot read (free
    // format); none means such input fails.
    std::optional<std::string> soxProgram;
};

// Opens and decodes one input into the sink, then reads its tags (its
// pictures only when wanted); the input's length goes to the listener as
// soon as it is known. At most one file is open at a time, and none when
// it returns.
InputResult decodeInput(const std::string& path, const DecodeOptions& options, AudioSink& sink,
                        ReportSink& listener, PictureWanted picture);

} // namespace tessaloop::decode
