#pragma once

#include <optional>

namespace tessaloop {

// How the user wants the files joined, beyond what the window's controls
// say: set once on the job, handed on whole.
struct JoinOptions {
    bool chapters = true;        // a chapter per input in Joined.mp3
    std::optional<double> level; // LUFS each input is brought to; none: each as it is
};

} // namespace tessaloop
