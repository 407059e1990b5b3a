#pragma once

#include "decode/DecodeInput.h"

#include <optional>
#include <string>

namespace tessaloop::decode {

struct CommandLine {
    DecodeOptions options;
    std::string error; // what was wrong with the arguments, if anything
};

// tessaloop-decode [--sox <path to sox>] [--level <LUFS>]
CommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace tessaloop::decode
