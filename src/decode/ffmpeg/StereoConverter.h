#pragma once

#include "decode/AudioSink.h"
#include "decode/ffmpeg/ChannelLayout.h"
#include "decode/ffmpeg/FfmpegHandles.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tessaloop::decode {

// The format, rate and channels of a stretch of decoded samples.
struct SampleShape {
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0;
    const AVChannelLayout* layout = nullptr;
};

// Mixes decoded audio to stereo (stereoMatrix), resamples it to 48000 Hz
// with soxr and hands it to the sink as interleaved 32-bit samples, through
// one fixed buffer. A change of format, rate or layout within the input
// first drains the old resampler, then starts a new one.
class StereoConverter {
public:
    explicit StereoConverter(AudioSink& sink);

    // Each returns 0 or an AVERROR code.
    int convert(const AVFrame& frame);
    int convert(const SampleShape& shape, const std::uint8_t* const* data, int samples);
    // Lets the resampler give out what it still holds.
    int finish();

    std::int64_t framesWritten() const { return m_frames; }

private:
    static constexpr int maxChannels = 64; // as many as swresample takes

    bool matches(const SampleShape& shape) const;
    int start(const SampleShape& shape);
    int sliceThatFits(int samples) const;
    const std::uint8_t** samplesFrom(const std::uint8_t* const* data, int offset);
    int resample(const std::uint8_t** input, int samples);
    void deliver(int frames);

    AudioSink& m_sink;
    ResamplerPtr m_resampler;
    AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
    int m_sampleRate = 0;
    ChannelLayout m_layout;
    std::array<const std::uint8_t*, maxChannels> m_planes{};
    std::vector<std::int32_t> m_output;
    std::int64_t m_frames = 0;
};

} // namespace tessaloop::decode
