/*
 * Decodes an MPEG stream by running sox as a child process, piping the file's audio range through
 * it, and filtering and converting what comes back. decodeWithSox starts sox, builds a
 * StereoConverter that writes to the sink and a KeptSampleFilter from the file's declared delay
 * and padding, then lets SoxTransfer drive the pipes and hand each batch of whole stereo frames to
 * the filter. After the transfer it waits for sox, flushes the converter, and reports at most one
 * failure, in a fixed order of precedence, together with the frames that reached the sink.
 */
#include "decode/sox/SoxDecoder.h"

#include "decode/sox/ChildProcess.h"
#include "decode/sox/EncoderPadding.h"
#include "decode/ffmpeg/FfmpegLog.h"
#include "decode/sox/SoxTransfer.h"
#include "decode/ffmpeg/StereoConverter.h"

#include <algorithm>
#include <cstring>
#include <sys/wait.h>

namespace tessaloop::decode {

namespace {

std::vector<std::string> soxArguments(const std::string& program, int sampleRate)
{
    // sox reads MP3 from its standard input and writes raw signed 32-bit little-endian stereo at
    // the stream's own rate to its standard output.
    return {program, "--no-glob", "-t", "mp3", "-", "-t", "raw", "-e", "signed-integer", "-b", "32", "-L",
            "-r", std::to_string(sampleRate), "-c", "2", "-"};
}

// Passes on only the samples that FFmpeg would have kept.
class KeptSampleFilter {
public:
    KeptSampleFilter(const KeptSamples& kept, int sampleRate, StereoConverter& converter)
        : m_kept(kept), m_sampleRate(sampleRate), m_converter(converter)
    {
    }

    // m_position counts sample frames across calls, so each batch knows where it starts in the
    // stream. The kept part is the span before paddingBegin plus the span from paddingEnd, each
    // clipped to the batch. Example: batch 2000..3000 with first 2257 and no padding passes on 743
    // frames from 2257.
    int take(std::span<const std::int32_t> interleaved)
    {
        const std::int64_t begin = m_position;
        const std::int64_t end = begin + std::int64_t(interleaved.size() / outputChannels);
        m_position = end;
        const int result = pass(interleaved, begin, std::max(begin, m_kept.first), std::min(end, m_kept.paddingBegin));
        // The second span is sent only if the first did not fail, and stays empty while paddingEnd
        // is never.
        return result < 0 ? result : pass(interleaved, begin, std::max(begin, m_kept.paddingEnd), end);
    }

private:
    int pass(std::span<const std::int32_t> interleaved, std::int64_t begin, std::int64_t from, std::int64_t to)
    {
        // Empty or inverted spans, such as a batch wholly before first, send nothing.
        if (from >= to)
            return 0;
        const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        const SampleShape shape{AV_SAMPLE_FMT_S32, m_sampleRate, &stereo};
        // Offsets within the batch are in frames of two samples, hence the multiplication by the
        // channel count.
        const auto* data = reinterpret_cast<const std::uint8_t*>(interleaved.data() + (from - begin) * outputChannels);
        return m_converter.convert(shape, &data, int(to - from));
    }

    KeptSamples m_kept;
    int m_sampleRate;
    StereoConverter& m_converter;
    std::int64_t m_position = 0;
};

bool exitedWell(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

InputResult failed(FailureKind kind, std::string detail, std::int64_t frames = 0)
{
    return {frames, Failure{kind, std::move(detail)}};
}

} // namespace

InputResult decodeWithSox(const std::string& soxProgram, int descriptor, std::int64_t audioEnd,
                          const MpegAudioStart& start, AudioSink& sink)
{
    ChildProcess sox;
    if (const int error = sox.start(soxArguments(soxProgram, start.header.sampleRate)); error != 0)
        return failed(FailureKind::noAudio, soxProgram + ": " + std::strerror(error));
    StereoConverter converter(sink);
    // The tag is read through the same descriptor at its own offset, before the transfer starts.
    KeptSampleFilter filter(samplesFfmpegKeeps(descriptor, audioEnd, start), start.header.sampleRate, converter);
    SoxTransfer transfer(sox, descriptor, {start.offset, audioEnd},
                         [&filter](std::span<const std::int32_t> samples) { return filter.take(samples); });
    // On a receiver or poll failure this returns without waiting for sox or finishing the
    // converter.
    if (const int result = transfer.run(); result < 0)
        return failed(FailureKind::noAudio, ffmpegFailureDetail(result), converter.framesWritten());
    const int status = sox.wait();
    const int finished = converter.finish();
    const std::int64_t frames = converter.framesWritten();
    // A file read error outranks every other failure, as sox then saw truncated input.
    if (transfer.readError() != 0)
        return failed(FailureKind::unreadable, std::strerror(transfer.readError()), frames);
    if (finished < 0)
        return failed(FailureKind::noAudio, ffmpegFailureDetail(finished), frames);
    // A nonzero exit, a signal, or no frames at all counts as no audio, with sox's last message
    // line as the detail.
    if (!exitedWell(status) || frames == 0)
        return failed(FailureKind::noAudio, transfer.lastErrorLine(), frames);
    return {frames, std::nullopt};
}

} // namespace tessaloop::decode
