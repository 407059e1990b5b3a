#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaloop::decode {

// Why an input gave no audio, as the report names it.
enum class FailureKind { missing, unreadable, folder, special, empty, noAudio };

std::string_view failureKindName(FailureKind kind);

struct Failure {
    FailureKind kind = FailureKind::noAudio;
    std::string detail; // the library's or system's own words, possibly empty
};

// What one input came to: the sample frames written for it, or why it failed.
struct InputResult {
    std::int64_t frames = 0;
    std::optional<Failure> failure;
};

// The one line that reports an input: "ok <frames>" or "fail <kind> <detail>",
// with the detail's control characters made spaces and its length bounded.
std::string reportLine(const InputResult& result);

} // namespace tessaloop::decode
