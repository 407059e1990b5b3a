#include "decode/ffmpeg/FfmpegDecoder.h"

#include "formats/AudioContainers.h"

#include "decode/ffmpeg/FfmpegLog.h"
#include "decode/files/FileReader.h"
#include "decode/ffmpeg/StereoConverter.h"

#include <cstring>
#include <string_view>

namespace tessaloop::decode {

namespace {

int refuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

InputResult noAudio(int errorCode = 0)
{
    return {0, Failure{FailureKind::noAudio, ffmpegFailureDetail(errorCode)}};
}

struct OpenedStream {
    FormatContextPtr format;
    CodecContextPtr codec;
    int streamIndex = -1;
    int error = 0;
};

int openContainer(AVIOContext* io, FormatContextPtr& format)
{
    AVDictionary* options = nullptr;
    if (const int result = av_dict_set(&options, "format_whitelist", audioContainerFormats, 0); result < 0)
        return result;
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        av_dict_free(&options);
        return AVERROR(ENOMEM);
    }
    context->pb = io;
    context->io_open = refuseToOpen;
    // On failure avformat_open_input frees the context (but not our reader).
    const int result = avformat_open_input(&context, nullptr, nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return result;
    format.reset(context);
    // As the ffmpeg program does, a file whose streams it can list is read
    // even when their parameters could not all be found.
    const int found = avformat_find_stream_info(context, nullptr);
    return found < 0 && context->nb_streams == 0 ? found : 0;
}

int firstAudioStream(const AVFormatContext& format)
{
    for (unsigned index = 0; index < format.nb_streams; ++index) {
        if (format.streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return static_cast<int>(index);
    }
    return -1;
}

int openDecoder(const AVStream& stream, CodecContextPtr& codec)
{
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!decoder)
        return AVERROR_DECODER_NOT_FOUND;
    CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context)
        return AVERROR(ENOMEM);
    int result = avcodec_parameters_to_context(context.get(), stream.codecpar);
    if (result < 0)
        return result;
    context->pkt_timebase = stream.time_base;
    // One thread keeps the log callback's messages in order.
    context->thread_count = 1;
    if ((result = avcodec_open2(context.get(), decoder, nullptr)) < 0)
        return result;
    codec = std::move(context);
    return 0;
}

OpenedStream openAudioStream(AVIOContext* io)
{
    OpenedStream opened;
    if ((opened.error = openContainer(io, opened.format)) < 0)
        return opened;
    opened.streamIndex = firstAudioStream(*opened.format);
    if (opened.streamIndex < 0) {
        opened.error = AVERROR_STREAM_NOT_FOUND;
        return opened;
    }
    for (unsigned index = 0; index < opened.format->nb_streams; ++index) {
        if (static_cast<int>(index) != opened.streamIndex)
            opened.format->streams[index]->discard = AVDISCARD_ALL;
    }
    opened.error = openDecoder(*opened.format->streams[opened.streamIndex], opened.codec);
    return opened;
}

// The file's length at 48000 Hz as its container tells it (a header, or
// the bitrate and size); 0 when it does not.
std::int64_t expectedFrames(const AVFormatContext& format, const AVStream& audio)
{
    if (format.duration > 0)
        return av_rescale(format.duration, outputSampleRate, AV_TIME_BASE);
    if (audio.duration > 0)
        return av_rescale_q(audio.duration, audio.time_base, AVRational{1, outputSampleRate});
    return 0;
}

TagLayout oggTagLayout(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_VORBIS:
        return TagLayout::oggVorbis;
    case AV_CODEC_ID_OPUS:
        return TagLayout::oggOpus;
    case AV_CODEC_ID_FLAC:
        return TagLayout::oggFlac;
    case AV_CODEC_ID_SPEEX:
        return TagLayout::oggSpeex;
    default:
        return TagLayout::none;
    }
}

// Where TagLib finds the tags of a file that FFmpeg read with this demuxer.
TagLayout tagLayoutOf(const AVFormatContext& format, const AVCodecParameters& audio)
{
    static const std::pair<std::string_view, TagLayout> layouts[] = {
        {"mp3", TagLayout::mpeg},  {"flac", TagLayout::flac},   {"asf", TagLayout::asf},
        {"wav", TagLayout::wav},   {"aiff", TagLayout::aiff},   {"ape", TagLayout::ape},
        {"wv", TagLayout::wavPack}, {"mpc", TagLayout::musepack}, {"mpc8", TagLayout::musepack},
        {"tta", TagLayout::trueAudio},
    };
    const std::string_view name = format.iformat->name;
    if (name == "ogg")
        return oggTagLayout(audio.codec_id);
    if (name.starts_with("mov,"))
        return TagLayout::mp4;
    for (const auto& [demuxer, layout] : layouts) {
        if (name == demuxer)
            return layout;
    }
    return TagLayout::none;
}

// Sends the audio stream's packets through the decoder and its frames
// through the converter. Packets and frames that fail to decode are passed
// over and a read error ends the stream, as in the ffmpeg program; only a
// failure to convert (or to allocate) stops the loop.
class DecodeLoop {
public:
    DecodeLoop(OpenedStream& stream, AudioSink& sink)
        : m_stream(stream), m_converter(sink), m_packet(av_packet_alloc()), m_frame(av_frame_alloc())
    {
    }

    int run();
    std::int64_t framesWritten() const { return m_converter.framesWritten(); }

private:
    int decode(const AVPacket* packet);
    int receiveFrames();

    OpenedStream& m_stream;
    StereoConverter m_converter;
    PacketPtr m_packet;
    FramePtr m_frame;
};

int DecodeLoop::run()
{
    if (!m_packet || !m_frame)
        return AVERROR(ENOMEM);
    while (av_read_frame(m_stream.format.get(), m_packet.get()) >= 0) {
        const bool audio = m_packet->stream_index == m_stream.streamIndex;
        const int result = audio ? decode(m_packet.get()) : 0;
        av_packet_unref(m_packet.get());
        if (result < 0)
            return result;
    }
    if (const int result = decode(nullptr); result < 0)
        return result;
    return m_converter.finish();
}

// A null packet drains the decoder. A packet the decoder refuses is passed
// over; the frames it had already decoded are still received.
int DecodeLoop::decode(const AVPacket* packet)
{
    const int sent = avcodec_send_packet(m_stream.codec.get(), packet);
    return sent == AVERROR(ENOMEM) ? sent : receiveFrames();
}

int DecodeLoop::receiveFrames()
{
    for (;;) {
        const int received = avcodec_receive_frame(m_stream.codec.get(), m_frame.get());
        if (received == AVERROR(ENOMEM))
            return received;
        if (received < 0)
            return 0;
        const int converted = m_converter.convert(*m_frame);
        av_frame_unref(m_frame.get());
        if (converted < 0)
            return converted;
    }
}

InputResult decodeStream(OpenedStream& stream, const FileReader& reader, AudioSink& sink)
{
    DecodeLoop loop(stream, sink);
    const int result = loop.run();
    if (reader.readError() != 0)
        return {loop.framesWritten(), Failure{FailureKind::unreadable, std::strerror(reader.readError())}};
    if (loop.framesWritten() == 0)
        return noAudio(result);
    if (result < 0)
        return {loop.framesWritten(), Failure{FailureKind::noAudio, ffmpegFailureDetail(result)}};
    return {loop.framesWritten(), std::nullopt};
}

} // namespace

std::optional<Failure> whyFfmpegCannotOpen(int descriptor, ByteRange bytes)
{
    FileReader reader(descriptor, bytes);
    const OpenedStream stream = openAudioStream(reader.context());
    if (reader.readError() != 0)
        return Failure{FailureKind::unreadable, std::strerror(reader.readError())};
    if (stream.error < 0)
        return noAudio(stream.error).failure;
    return std::nullopt;
}

FfmpegDecoded decodeWithFfmpeg(int descriptor, ByteRange bytes, AudioSink& sink, ReportSink& listener)
{
    FileReader reader(descriptor, bytes);
    OpenedStream stream = openAudioStream(reader.context());
    if (stream.error < 0)
        return {noAudio(stream.error)};
    const AVStream& audio = *stream.format->streams[stream.streamIndex];
    if (const std::int64_t frames = expectedFrames(*stream.format, audio); frames > 0)
        listener.reportLength(frames);
    return {decodeStream(stream, reader, sink), tagLayoutOf(*stream.format, *audio.codecpar)};
}

} // namespace tessaloop::decode
