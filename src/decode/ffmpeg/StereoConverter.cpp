#include "decode/ffmpeg/StereoConverter.h"

#include "decode/ffmpeg/StereoMatrix.h"

#include <algorithm>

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

// The input goes in slices from which the resampler can give out all it
// makes into the fixed output buffer: input left inside it would reach
// soxr after the flush at the end, which libsoxr does not survive.
int StereoConverter::convert(const SampleShape& shape, const std::uint8_t* const* data, int samples)
{
    if (!matches(shape)) {
        if (const int result = finish(); result < 0)
            return result;
        if (const int result = start(shape); result < 0)
            return result;
    }
    for (int done = 0; done < samples;) {
        const int slice = sliceThatFits(samples - done);
        if (const int made = resample(samplesFrom(data, done), slice); made < 0)
            return made;
        done += slice;
    }
    return 0;
}

int StereoConverter::finish()
{
    if (!m_resampler)
        return 0;
    int made = 0;
    do
        made = resample(nullptr, 0);
    while (made > 0);
    m_resampler.reset();
    return std::min(made, 0);
}

bool StereoConverter::matches(const SampleShape& shape) const
{
    return m_resampler && shape.format == m_format && shape.sampleRate == m_sampleRate
        && m_layout == *shape.layout;
}

int StereoConverter::start(const SampleShape& shape)
{
    if (shape.sampleRate <= 0 || !shape.layout || shape.layout->nb_channels > maxChannels)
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

int StereoConverter::sliceThatFits(int samples) const
{
    while (samples > 1 && swr_get_out_samples(m_resampler.get(), samples) > outputCapacity)
        samples /= 2;
    return samples;
}

// swr_convert reads the planes without writing them, but is declared with
// pointers to non-const pointers.
const std::uint8_t** StereoConverter::samplesFrom(const std::uint8_t* const* data, int offset)
{
    const bool planar = av_sample_fmt_is_planar(m_format) != 0;
    const int channels = m_layout.get().nb_channels;
    const std::size_t step = std::size_t(av_get_bytes_per_sample(m_format)) * std::size_t(planar ? 1 : channels);
    for (int plane = 0; plane < (planar ? channels : 1); ++plane)
        m_planes[std::size_t(plane)] = data[plane] + std::size_t(offset) * step;
    return m_planes.data();
}

// No input means the end: the resampler then gives out what it still holds.
int StereoConverter::resample(const std::uint8_t** input, int samples)
{
    auto* output = reinterpret_cast<std::uint8_t*>(m_output.data());
    const int made = swr_convert(m_resampler.get(), &output, outputCapacity, input, samples);
    if (made > 0)
        deliver(made);
    return made;
}

void StereoConverter::deliver(int frames)
{
    m_sink.write(std::span<const std::int32_t>(m_output.data(), std::size_t(frames) * outputChannels));
    m_frames += frames;
}

} // namespace tessaloop::decode
