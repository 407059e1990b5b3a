#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaloop::decode {

// The true peak of 48000 Hz stereo audio as ITU-R BS.1770 measures it: the
// largest magnitude of the signal interpolated to four times its rate with
// the recommendation's 48-tap filter. A stretch whose samples are too small
// to reach the peak found so far through that filter is not interpolated,
// down to stretches of 256 samples.
class TruePeakMeter {
public:
    void add(std::span<const std::int32_t> interleaved);
    double truePeak() const { return m_peak; } // linear: 1 is full scale
    // What is added until endAnnounced() peaks at this: it is not looked at.
    void announce(double peak);
    void endAnnounced() { m_announced = false; }

    static constexpr std::size_t taps = 12; // per phase
    static constexpr std::size_t phases = 4;
    // ITU-R BS.1770-4, Annex 2: the four phases of the interpolating filter.
    static constexpr std::array<std::array<float, taps>, phases> filter{{
        {0.0017089843750f, 0.0109863281250f, -0.0196533203125f, 0.0332031250000f, -0.0594482421875f,
         0.1373291015625f, 0.9721679687500f, -0.1022949218750f, 0.0476074218750f, -0.0266113281250f,
         0.0148925781250f, -0.0083007812500f},
        {-0.0291748046875f, 0.0292968750000f, -0.0517578125000f, 0.0891113281250f, -0.1665039062500f,
         0.4650878906250f, 0.7797851562500f, -0.2003173828125f, 0.1015625000000f, -0.0582275390625f,
         0.0330810546875f, -0.0189208984375f},
        {-0.0189208984375f, 0.0330810546875f, -0.0582275390625f, 0.1015625000000f, -0.2003173828125f,
         0.7797851562500f, 0.4650878906250f, -0.1665039062500f, 0.0891113281250f, -0.0517578125000f,
         0.0292968750000f, -0.0291748046875f},
        {-0.0083007812500f, 0.0148925781250f, -0.0266113281250f, 0.0476074218750f, -0.1022949218750f,
         0.9721679687500f, 0.1373291015625f, -0.0594482421875f, 0.0332031250000f, -0.0196533203125f,
         0.0109863281250f, 0.0017089843750f},
    }};

private:
    static constexpr std::size_t channels = 2;

    static std::array<float, channels> largestInputs(std::span<const std::int32_t> interleaved);
    void keepHistory(std::size_t channel, std::span<const std::int32_t> interleaved);
    void addChannel(std::size_t channel, std::span<const std::int32_t> interleaved);
    void interpolate(std::span<const float> samples);

    // The last taps - 1 samples of each channel, which the next stretch's
    // first interpolated samples need.
    std::array<std::array<float, taps - 1>, 2> m_history{};
    std::vector<float> m_samples;
    double m_peak = 0;
    bool m_announced = false;
};

} // namespace tessaloop::decode
