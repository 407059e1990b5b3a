#include "decode/DecodeInput.h"

#include "decode/FfmpegDecoder.h"
#include "decode/FfmpegLog.h"
#include "decode/InputFile.h"
#include "decode/MpegAudioStart.h"
#include "decode/SoxDecoder.h"

namespace tessaloop::decode {

namespace {

bool nothingDecoded(const InputResult& result)
{
    return result.failure && result.failure->kind == FailureKind::noAudio && result.frames == 0;
}

} // namespace

InputResult decodeInput(const std::string& path, const DecodeOptions& options, AudioSink& sink)
{
    forgetFfmpegMessages();
    OpenedInput input = openInput(path);
    if (input.failure)
        return {0, std::move(input.failure)};
    InputResult result = decodeWithFfmpeg(input.file.get(), sink);
    if (!options.soxProgram || !nothingDecoded(result))
        return result;
    const std::optional<MpegAudioStart> mpegAudio = findMpegAudioStart(input.file.get());
    if (!mpegAudio)
        return result;
    return decodeWithSox(*options.soxProgram, input.file.get(), input.size, *mpegAudio, sink);
}

} // namespace tessaloop::decode
