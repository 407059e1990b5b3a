/*
 * Measures 48000 Hz stereo 32-bit audio with libebur128 for integrated loudness and TruePeakMeter
 * for true peak. MeteredSink feeds each block to a meter and passes it on, and GainSink scales
 * samples before its next sink. announceTruePeak travels down the sinks to the meter, and flush
 * ends that announcement. levellingGain turns a finished measurement into a gain in decibels.
 */
#include "decode/loudness/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace tessaloop::decode {

namespace {

constexpr double truePeakCeilingDb = -1.0;

double decibels(double linear)
{
    return 20 * std::log10(linear);
}

} // namespace

void LoudnessMeter::StateCloser::operator()(ebur128_state* state) const
{
    // ebur128_destroy takes the pointer's address.
    ebur128_destroy(&state);
}

// The histogram keeps the memory the same however long the audio.
LoudnessMeter::LoudnessMeter()
    : m_state(ebur128_init(outputChannels, outputSampleRate,
                           EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM))
{
    // ebur128_init gives null when it cannot set up its state.
    if (!m_state)
        throw std::bad_alloc();
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add(std::span<const std::int32_t> interleaved)
{
    static_assert(sizeof(int) == sizeof(std::int32_t));
    // A trailing partial frame is not counted.
    ebur128_add_frames_int(m_state.get(), reinterpret_cast<const int*>(interleaved.data()),
                           interleaved.size() / outputChannels);
    m_truePeak.add(interleaved);
}

Loudness LoudnessMeter::loudness() const
{
    Loudness measured;
    double integrated = 0;
    // Silence measures as minus infinity, and isfinite leaves integrated empty.
    if (ebur128_loudness_global(m_state.get(), &integrated) == EBUR128_SUCCESS && std::isfinite(integrated))
        measured.integrated = integrated;
    measured.truePeak = m_truePeak.truePeak();
    return measured;
}

void MeteredSink::write(std::span<const std::int32_t> interleaved)
{
    m_meter.add(interleaved);
    if (m_next)
        m_next->write(interleaved);
}

void MeteredSink::flush()
{
    m_meter.endAnnounced();
    if (m_next)
        m_next->flush();
}

void MeteredSink::announceTruePeak(double peak)
{
    m_meter.announceTruePeak(peak);
    if (m_next)
        m_next->announceTruePeak(peak);
}

// 10^(dB/20): +6 dB gives about 1.995.
GainSink::GainSink(double gainDb, AudioSink& next) : m_factor(std::pow(10.0, gainDb / 20)), m_next(next) {}

void GainSink::write(std::span<const std::int32_t> interleaved)
{
    static constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    static constexpr double highest = std::numeric_limits<std::int32_t>::max();
    m_scaled.resize(interleaved.size());
    std::transform(interleaved.begin(), interleaved.end(), m_scaled.begin(), [this](std::int32_t sample) {
        // Rounded, then clamped, so a gain past full scale saturates instead of wrapping.
        return std::int32_t(std::clamp(std::nearbyint(sample * m_factor), lowest, highest));
    });
    m_next.write(m_scaled);
}

double levellingGain(const Loudness& measured, double targetLufs)
{
    // A peak of 0 would make its decibels minus infinity.
    if (!measured.integrated || measured.truePeak <= 0)
        return 0;
    // Measured -20 LUFS for target -14 gives +6, but a peak of 0.5 (-6.02 dBTP) allows only 5.02,
    // so 5.02 is returned.
    return std::min(targetLufs - *measured.integrated, truePeakCeilingDb - decibels(measured.truePeak));
}

} // namespace tessaloop::decode
