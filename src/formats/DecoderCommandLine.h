#pragma once

#include <string_view>

namespace tessaloop {

// The decoder's (tessaloop-decode's) command line and exit codes: the
// decoder reads its arguments and ends with these very names and numbers,
// and the join writes and reads them back, so the two sides cannot come to
// differ.
//   tessaloop-decode [--check] [--sox <path to sox>] [--level <LUFS>]
namespace decoderOption {
// Each input is checked as a join checks it, none decoded.
inline constexpr std::string_view check = "--check";
// The sox that decodes what FFmpeg cannot (free-format MP3).
inline constexpr std::string_view sox = "--sox";
// The integrated loudness in LUFS each input is brought to.
inline constexpr std::string_view level = "--level";
} // namespace decoderOption

namespace decoderExit {
inline constexpr int allDecoded = 0;   // with --check: every input passed
inline constexpr int inputFailed = 1;  // with --check: an input was refused
inline constexpr int badArguments = 2;
inline constexpr int outputLost = 3;   // its standard output lost its reader
} // namespace decoderExit

} // namespace tessaloop
