#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaloop::decode {

// The longest text a tag field of the joined file takes over, in UTF-8 bytes.
inline constexpr std::size_t longestTagText = 1024;

// A tag's text made fit for the joined file and for a one-line report: each
// run of control characters (C0, DEL, C1: line breaks, escapes, bells)
// becomes one blank, blanks at either end go, and the text is cut to
// longestTagText bytes, never inside a UTF-8 character. utf8 must be UTF-8.
std::string boundedTagText(std::string_view utf8);

} // namespace tessaloop::decode
