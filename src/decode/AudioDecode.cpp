#include "decode/AudioDecode.h"

#include "decode/sox/SoxDecoder.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace tessaloop::decode {

namespace {

bool nothingDecoded(const InputResult& result)
{
    return result.failure && result.failure->kind == FailureKind::noAudio && result.frames == 0;
}

// One stream: FFmpeg's reader first; MPEG audio it gives nothing of is
// SoX's to read.
FfmpegDecoded decodeStream(int file, const AudioBytes& audio, const DecodeOptions& options, AudioSink& sink,
                           ReportSink& listener)
{
    FfmpegDecoded decoded = decodeWithFfmpeg(file, audio.range, sink, listener);
    if (options.soxProgram && audio.mpegAudio && nothingDecoded(decoded.result)) {
        decoded.result = decodeWithSox(*options.soxProgram, file, audio.range.end, *audio.mpegAudio, sink);
        decoded.tagLayout = TagLayout::mpeg;
    }
    return decoded;
}

// Whether the walk found the audio to be other than the one stream it
// starts with: several streams, or one between tags or header frames that
// are no audio.
bool holdsJoinedStreams(const AudioBytes& audio)
{
    if (audio.streams.empty())
        return false;
    const MpegStream& first = audio.streams.front();
    return audio.streams.size() > 1 || first.first.offset != audio.range.begin || first.end != audio.range.end;
}

// The streams' length at 48000 Hz, from their frames: each as long as its
// frames, the encoder's delay and padding not taken off.
std::int64_t lengthOfStreams(const std::vector<MpegStream>& streams)
{
    std::int64_t frames = 0;
    for (const MpegStream& stream : streams) {
        const MpegFrameHeader& header = stream.first.header;
        frames += av_rescale(stream.audioFrames * header.samplesPerFrame(), outputSampleRate, header.sampleRate);
    }
    return frames;
}

std::string placeOf(const MpegStream& stream, std::size_t index, std::size_t count)
{
    return "part " + std::to_string(index + 1) + " of " + std::to_string(count) + " (bytes "
        + std::to_string(stream.first.offset) + "-" + std::to_string(stream.end) + ")";
}

FfmpegDecoded decodeStreams(int file, const AudioBytes& audio, const DecodeOptions& options, AudioSink& sink,
                            ReportSink& listener)
{
    listener.reportLength(lengthOfStreams(audio.streams));
    FfmpegDecoded whole{{0, std::nullopt}, TagLayout::mpeg};
    for (std::size_t index = 0; index < audio.streams.size(); ++index) {
        const MpegStream& stream = audio.streams[index];
        const AudioBytes part{{stream.first.offset, stream.end}, MpegAudioStart{stream.first.offset, stream.first.header}};
        KeptLength partLength; // a part's own length is not the input's
        const FfmpegDecoded decoded = decodeStream(file, part, options, sink, partLength);
        whole.result.frames += decoded.result.frames;
        if (const std::optional<Failure>& failure = decoded.result.failure) {
            const std::string place = placeOf(stream, index, audio.streams.size());
            whole.result.failure
                = Failure{failure->kind, failure->detail.empty() ? place : place + ": " + failure->detail};
            return whole;
        }
    }
    return whole;
}

} // namespace

FfmpegDecoded decodeAudio(int file, const AudioBytes& audio, const DecodeOptions& options, AudioSink& sink,
                          ReportSink& listener)
{
    FfmpegDecoded decoded = holdsJoinedStreams(audio) ? decodeStreams(file, audio, options, sink, listener)
                                                      : decodeStream(file, audio, options, sink, listener);
    // TagLib finds a RIFF file's tags in its chunks, not around the MPEG audio.
    if (audio.inRiffWave)
        decoded.tagLayout = TagLayout::wav;
    return decoded;
}

} // namespace tessaloop::decode
