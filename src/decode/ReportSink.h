#pragma once

#include "decode/InputResult.h"

#include <cstdint>
#include <optional>

namespace tessaloop::decode {

// Hears how each input goes: its length as soon as its container tells
// it, then, once all its audio has been flushed, what it came to. An input
// that fails its check is told at once (from the thread that checks), by
// its place among the inputs, before its own report comes in its turn.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void reportLength(std::int64_t frames) = 0;
    virtual void report(const InputResult& result) = 0;
    virtual void refuse(std::size_t /*index*/, const Failure& /*failure*/) {}
};

// Keeps the length it is told, for a report made later or not at all.
class KeptLength : public ReportSink {
public:
    void reportLength(std::int64_t frames) override { length = frames; }
    void report(const InputResult&) override {}
    std::optional<std::int64_t> length;
};

} // namespace tessaloop::decode
