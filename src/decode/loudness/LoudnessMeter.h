#pragma once

#include "decode/AudioSink.h"
#include "decode/InputResult.h"
#include "decode/loudness/TruePeakMeter.h"

#include <ebur128.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tessaloop::decode {

// Measures 48000 Hz stereo audio as EBU R128 does: its integrated loudness
// (libebur128) and its true peak, over all it was given.
class LoudnessMeter {
public:
    LoudnessMeter();
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    void add(std::span<const std::int32_t> interleaved);
    Loudness loudness() const;
    // As TruePeakMeter::announce.
    void announceTruePeak(double peak) { m_truePeak.announce(peak); }
    void endAnnounced() { m_truePeak.endAnnounced(); }

private:
    struct StateCloser {
        void operator()(ebur128_state* state) const;
    };
    std::unique_ptr<ebur128_state, StateCloser> m_state;
    TruePeakMeter m_truePeak;
};

// Measures what passes through it on the way to another sink (or nowhere).
class MeteredSink : public AudioSink {
public:
    MeteredSink(LoudnessMeter& meter, AudioSink* next) : m_meter(meter), m_next(next) {}
    void write(std::span<const std::int32_t> interleaved) override;
    void flush() override;
    void announceTruePeak(double peak) override;

private:
    LoudnessMeter& m_meter;
    AudioSink* m_next;
};

// Changes the level of what passes through it by a gain in decibels.
class GainSink : public AudioSink {
public:
    GainSink(double gainDb, AudioSink& next);
    void write(std::span<const std::int32_t> interleaved) override;
    void flush() override { m_next.flush(); }
    // What passes through peaks at peak, before the gain.
    void announceTruePeak(double peak) override { m_next.announceTruePeak(peak * m_factor); }

private:
    double m_factor;
    AudioSink& m_next;
    std::vector<std::int32_t> m_scaled;
};

// The gain in decibels that brings audio of this loudness to target LUFS,
// lowered as far as needed to keep its true peak at or below -1 dBTP; 0 for
// audio with no measurable loudness (silence).
double levellingGain(const Loudness& measured, double targetLufs);

} // namespace tessaloop::decode
