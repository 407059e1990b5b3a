#pragma once

#include "formats/DecoderStream.h"

#include <cstdint>
#include <exception>
#include <span>

namespace tessaloop::decode {

// Where decoded audio goes: signed 32-bit samples at 48000 Hz, left and
// right interleaved.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void write(std::span<const std::int32_t> interleaved) = 0;
    // Called once an input is done, before it is reported.
    virtual void flush() = 0;
    // The true peak (linear) of what is written until the next flush, when
    // it is known before (an input measured to be levelled): a sink that
    // measures need not find it again.
    virtual void announceTruePeak(double) {}
};

// Thrown by a sink whose reader has gone: nothing more can be delivered.
class OutputClosed : public std::exception {
public:
    const char* what() const noexcept override { return "the audio output was closed"; }
};

} // namespace tessaloop::decode
