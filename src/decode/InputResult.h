#pragma once

#include "decode/tags/FileTags.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaloop::decode {

// Why an input gave no audio, as the report names it.
// changed: the name led to another file when it was decoded than when it
// was checked.
enum class FailureKind { missing, unreadable, folder, special, empty, noAudio, changed };

std::string_view failureKindName(FailureKind kind);

struct Failure {
    FailureKind kind = FailureKind::noAudio;
    std::string detail; // the library's or system's own words, possibly empty
};

// What EBU R128 says of a stretch of audio.
struct Loudness {
    std::optional<double> integrated = {}; // LUFS; none when nothing rose above the gate (silence)
    double truePeak = 0;                   // linear: 1 is full scale
};

// What one input came to: the sample frames written for it and its tags,
// or why it failed; and the loudness of all the audio written so far.
struct InputResult {
    std::int64_t frames = 0;
    std::optional<Failure> failure;
    FileTags tags = {};
    std::optional<Loudness> loudnessSoFar = {};
};

// The lines that report an input, each ended by a line feed. A decoded
// input's tags come first, one line each ("tag <name> <text>", "cover
// <MIME type> <base64 bytes> <description>"), then the loudness of all the
// audio so far ("loudness <LUFS, or none> <true peak, linear>"), then
// "ok <frames>"; a failed
// one is the one line "fail <kind> <detail>", with the detail's control
// characters made spaces and its length bounded.
std::string reportLines(const InputResult& result);

// "length <frames>": an input's length as its container tells it, before
// it is decoded.
std::string lengthLine(std::int64_t frames);

// "refused <index> <kind> <detail>": the input at index (counted from 0 in
// the order the paths came) failed its check as soon as it came, while the
// inputs before it may still be decoding. Its "fail" line follows in its
// turn.
std::string refusalLine(std::size_t index, const Failure& failure);

} // namespace tessaloop::decode
