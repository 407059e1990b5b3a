#include "decode/DecodeInput.h"

#include "decode/FfmpegDecoder.h"
#include "decode/FfmpegLog.h"
#include "decode/FileRegions.h"
#include "decode/InputFile.h"
#include "decode/MpegAudioStart.h"
#include "decode/SoxDecoder.h"

namespace tessaloop::decode {

namespace {

bool nothingDecoded(const InputResult& result)
{
    return result.failure && result.failure->kind == FailureKind::noAudio && result.frames == 0;
}

// The part of the file that is audio: without the ID3v2 tags in front
// (FFmpeg's reader of them takes time that grows with the square of their
// frames) and, for MPEG audio, without the tags at the end, which FFmpeg
// takes for a second file joined on and so ignores the stream's LAME header.
struct AudioBytes {
    ByteRange range;
    std::optional<MpegAudioStart> mpegAudio;
};

AudioBytes audioBytesOf(int descriptor, std::int64_t fileSize)
{
    AudioBytes audio{{id3v2TagsEnd(descriptor, fileSize), fileSize}, std::nullopt};
    audio.mpegAudio = findMpegAudioStart(descriptor, audio.range.begin);
    if (audio.mpegAudio)
        audio.range.end = trailingTagsStart(descriptor, audio.range);
    return audio;
}

} // namespace

InputResult decodeInput(const std::string& path, const DecodeOptions& options, AudioSink& sink,
                        ReportSink& listener, PictureWanted picture)
{
    forgetFfmpegMessages();
    OpenedInput input = openInput(path);
    if (input.failure)
        return {0, std::move(input.failure)};
    const int file = input.file.get();
    const AudioBytes audio = audioBytesOf(file, input.size);
    FfmpegDecoded decoded = decodeWithFfmpeg(file, audio.range, sink, listener);
    if (options.soxProgram && audio.mpegAudio && nothingDecoded(decoded.result)) {
        decoded.result = decodeWithSox(*options.soxProgram, file, audio.range.end, *audio.mpegAudio, sink);
        decoded.tagLayout = TagLayout::mpeg;
    }
    if (!decoded.result.failure)
        decoded.result.tags = readInputTags(file, input.size, path, decoded.tagLayout, picture);
    return decoded.result;
}

} // namespace tessaloop::decode
