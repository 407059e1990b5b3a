#pragma once

#include <optional>

namespace tessaloop {

// Answers --help and --version on the terminal, before any window or display
// is needed. Returns the exit code when the program should end here, nothing
// when it should go on and open its window.
std::optional<int> answerCommandLine(int argc, char* argv[]);

} // namespace tessaloop
