#pragma once

#include "decode/DecodeInput.h"

#include <optional>
#include <string>

namespace tessaloop::decode {

struct CommandLine {
    DecodeOptions options;
    bool checkOnly = false; // --check: each input is checked, none decoded
    std::string error; // what was wrong with the arguments, if anything
};

// tessaloop-decode [--check] [--sox <path to sox>] [--level <LUFS>]
CommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace tessaloop::decode
