#include "decode/StereoConverter.h"

#include "decode/StereoMatrix.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace tessaloop::decode {

namespace {

constexpr int outputCapacity = 4096; // sample frames per hand-over to the sink

} // namespace

StereoConverter::StereoConverter(AudioSink& sink)
    : m_sink(sink), m_output(std::size_t(outputCapacity) * outputChannels)
{
}

int StereoConverter::convert(const AVFrame& frame)
{
    ChannelLayout layout;
    if (const int result = layout.assign(frame.ch_layout); result < 0)
        return result;
    const SampleShape shape{static_cast<AVSampleFormat>(frame.format), frame.sample_rate, &layout.get()};
    return convert(shape, frame.extended_data, frame.nb_samples);
}

int StereoConverter::convert(const SampleShape& shape, const std::uint8_t* const* data, int samples)
{
    if (!matches(shape)) {
        if (const int result = finish(); result < 0)
            return result;
        if (const int result = start(shape); result < 0)
            return result;
    }
    // swr_convert reads the planes without writing them, but is declared
    // with a pointer to non-const pointers.
    return pushThrough(const_cast<const std::uint8_t**>(data), samples);
}

int StereoConverter::finish()
{
    if (!m_resampler)
        return 0;
    const int result = pushThrough(nullptr, 0);
    m_resampler.reset();
    return result;
}

bool StereoConverter::matches(const SampleShape& shape) const
{
    return m_resampler && shape.format == m_format && shape.sampleRate == m_sampleRate
        && m_layout == *shape.layout;
}

int StereoConverter::start(const SampleShape& shape)
{
    if (shape.sampleRate <= 0 || !shape.layout)
        return AVERROR_INVALIDDATA;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // FFmpeg 5.1 declares the layouts non-const; they are only copied.
    auto* inputLayout = const_cast<AVChannelLayout*>(shape.layout);
    SwrContext* created = nullptr;
    int result = swr_alloc_set_opts2(&created, &stereo, AV_SAMPLE_FMT_S32, outputSampleRate, inputLayout,
                                     shape.format, shape.sampleRate, 0, nullptr);
    ResamplerPtr resampler(created);
    if (result < 0)
        return result;
    if ((result = av_opt_set(created, "resampler", "soxr", 0)) < 0)
        return result;
    const std::vector<double> matrix = stereoMatrix(*shape.layout);
    if ((result = swr_set_matrix(created, matrix.data(), shape.layout->nb_channels)) < 0)
        return result;
    if ((result = swr_init(created)) < 0)
        return result;
    if ((result = m_layout.assign(*shape.layout)) < 0)
        return result;
    m_resampler = std::move(resampler);
    m_format = shape.format;
    m_sampleRate = shape.sampleRate;
    return 0;
}

// Input beyond what the fixed output buffer takes stays inside the
// resampler and comes out in the next rounds; no input means the end, when
// the resampler gives out its tail.
int StereoConverter::pushThrough(const std::uint8_t** input, int samples)
{
    for (;;) {
        auto* output = reinterpret_cast<std::uint8_t*>(m_output.data());
        const int made = swr_convert(m_resampler.get(), &output, outputCapacity, input, samples);
        if (made < 0)
            return made;
        deliver(made);
        if (made == 0 || (input && made < outputCapacity))
            return 0;
        samples = 0;
    }
}

void StereoConverter::deliver(int frames)
{
    if (frames == 0)
        return;
    m_sink.write(std::span<const std::int32_t>(m_output.data(), std::size_t(frames) * outputChannels));
    m_frames += frames;
}

} // namespace tessaloop::decode
