#include "decode/loudness/TruePeakMeter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tessaloop::decode {

namespace {

// The filter with its phases side by side: filterByTap[tap][phase].
constexpr auto filterByTap = [] {
    std::array<std::array<float, TruePeakMeter::phases>, TruePeakMeter::taps> byTap{};
    for (std::size_t tap = 0; tap < TruePeakMeter::taps; ++tap) {
        for (std::size_t phase = 0; phase < TruePeakMeter::phases; ++phase)
            byTap[tap][phase] = TruePeakMeter::filter[phase][tap];
    }
    return byTap;
}();

// The most any interpolated sample can be, for input samples of magnitude 1.
const float filterGain = [] {
    float largest = 0;
    for (const auto& phase : TruePeakMeter::filter)
        largest = std::max(largest, std::accumulate(phase.begin(), phase.end(), 0.0f, [](float sum, float tap) {
                                        return sum + std::fabs(tap);
                                    }));
    return largest;
}();

constexpr float fullScale = 2147483648.0f;

float largestMagnitude(std::span<const float> samples)
{
    float largest = 0;
    for (const float sample : samples)
        largest = std::max(largest, std::fabs(sample));
    return largest;
}

} // namespace

void TruePeakMeter::announce(double peak)
{
    m_peak = std::max(m_peak, peak);
    m_announced = true;
}

void TruePeakMeter::add(std::span<const std::int32_t> interleaved)
{
    const std::array<float, channels> largest = largestInputs(interleaved);
    for (std::size_t channel = 0; channel < channels; ++channel) {
        const float reach = std::max(largest[channel], largestMagnitude(m_history[channel])) * filterGain;
        if (m_announced || reach <= m_peak)
            keepHistory(channel, interleaved);
        else
            addChannel(channel, interleaved);
    }
}

// Each channel's largest magnitude, in one pass over the samples as they
// are: most stretches go no further than this.
std::array<float, TruePeakMeter::channels> TruePeakMeter::largestInputs(std::span<const std::int32_t> interleaved)
{
    std::array<std::int64_t, channels> largest{};
    for (std::size_t at = 0; at + channels <= interleaved.size(); at += channels) {
        for (std::size_t channel = 0; channel < channels; ++channel)
            largest[channel] = std::max(largest[channel], std::abs(std::int64_t(interleaved[at + channel])));
    }
    return {float(largest[0]) / fullScale, float(largest[1]) / fullScale};
}

// The channel's last samples become its history, the stretch not
// interpolated.
void TruePeakMeter::keepHistory(std::size_t channel, std::span<const std::int32_t> interleaved)
{
    const std::size_t frames = interleaved.size() / channels;
    std::array<float, taps - 1>& history = m_history[channel];
    const std::size_t kept = std::min(frames, history.size());
    std::copy(history.begin() + std::ptrdiff_t(kept), history.end(), history.begin());
    for (std::size_t index = 0; index < kept; ++index)
        history[history.size() - kept + index] =
            float(interleaved[(frames - kept + index) * channels + channel]) / fullScale;
}

// The channel's samples follow its history; each interpolated sample comes
// from the taps samples up to one of them. Stretches of a few milliseconds
// that cannot reach the peak found so far are passed over: in music most
// are.
void TruePeakMeter::addChannel(std::size_t channel, std::span<const std::int32_t> interleaved)
{
    const std::size_t frames = interleaved.size() / channels;
    std::array<float, taps - 1>& history = m_history[channel];
    m_samples.assign(history.begin(), history.end());
    for (std::size_t frame = 0; frame < frames; ++frame)
        m_samples.push_back(float(interleaved[frame * channels + channel]) / fullScale);
    std::copy(m_samples.end() - std::ptrdiff_t(history.size()), m_samples.end(), history.begin());
    constexpr std::size_t stretch = 256;
    for (std::size_t first = 0; first < frames; first += stretch) {
        const std::span<const float> reach(m_samples.data() + first, std::min(stretch, frames - first) + taps - 1);
        if (largestMagnitude(reach) * filterGain > m_peak)
            interpolate(reach);
    }
}

// The largest interpolated sample from the taps samples up to each of
// samples' last samples (all but its first taps - 1). The four phases of
// one interpolated sample are summed side by side, one tap at a time, so
// that the compiler can keep them in one vector register.
void TruePeakMeter::interpolate(std::span<const float> samples)
{
    const std::size_t count = samples.size() - (taps - 1);
    std::array<float, phases> largest{};
    for (std::size_t at = 0; at < count; ++at) {
        std::array<float, phases> sums{};
        for (std::size_t tap = 0; tap < taps; ++tap) {
            for (std::size_t phase = 0; phase < phases; ++phase)
                sums[phase] += filterByTap[tap][phase] * samples[at + tap];
        }
        for (std::size_t phase = 0; phase < phases; ++phase)
            largest[phase] = std::max(largest[phase], std::fabs(sums[phase]));
    }
    m_peak = std::max(m_peak, double(*std::max_element(largest.begin(), largest.end())));
}

} // namespace tessaloop::decode
