#include "decode/DecodeInput.h"

#include "decode/files/DemuxerProbe.h"
#include "decode/ffmpeg/FfmpegDecoder.h"
#include "decode/ffmpeg/FfmpegLog.h"
#include "decode/loudness/LoudnessMeter.h"
#include "decode/sox/SoxDecoder.h"
#include "decode/files/TrailingTags.h"

namespace tessaloop::decode {

namespace {

bool nothingDecoded(const InputResult& result)
{
    return result.failure && result.failure->kind == FailureKind::noAudio && result.frames == 0;
}

// Whether the bytes may hold MPEG audio, to be found by its frames. FFmpeg
// decides for other containers: bytes of a FLAC or an MP4 may look like a
// run of frames but are none. It does not take free format for MPEG audio:
// only a stream that nothing claims is searched. An ID3v2 tag left in front
// claims more than the file holds: FFmpeg skips what it claims and finds no
// audio, and no search looks for frames inside it either.
bool mayBeMpegAudio(int descriptor, ByteRange bytes)
{
    if (readId3v2Bounds(descriptor, bytes.begin, "ID3"))
        return false;
    if (findMpegAudioStart(descriptor, bytes.begin, bytes.end))
        return true;
    const std::optional<std::string> demuxer = probedDemuxer(descriptor, bytes);
    return !demuxer || *demuxer == "mp3";
}

// Where the audio begins: after the ID3v2 tags in front (FFmpeg's reader
// of them takes time that grows with the square of their frames) and, for
// MPEG audio, at its first frame: FFmpeg finds the stream's LAME header
// only in the first frame it is shown, and bytes before that frame make it
// resync past the header. For MPEG audio the area ends before the tags at
// the end of the file, which FFmpeg would take for a second file joined on
// (and then ignore the LAME header). Found when an input is checked, from
// the first bytes of the file only.
AudioBytes audioStartOf(int descriptor, std::int64_t fileSize)
{
    const ByteRange afterTagsInFront{id3v2TagsEnd(descriptor, fileSize), fileSize};
    const ByteRange beforeTagsAtEnd{afterTagsInFront.begin, trailingTagsStart(descriptor, afterTagsInFront)};
    if (!mayBeMpegAudio(descriptor, beforeTagsAtEnd))
        return {afterTagsInFront, std::nullopt};
    const std::optional<MpegAudioStart> start = findFirstMpegFrame(descriptor, beforeTagsAtEnd);
    if (!start)
        return {afterTagsInFront, std::nullopt};
    return {{start->offset, beforeTagsAtEnd.end}, start};
}

// MPEG audio ends where its last frame ends: bytes after it are no audio,
// whatever a tag's size says. Found by walking every frame, in the input's
// turn, so that the file is read just before FFmpeg reads it, and not once
// more for every input checked ahead.
void findAudioEnd(int descriptor, AudioBytes& audio)
{
    if (!audio.mpegAudio)
        return;
    if (const std::optional<MpegAudio> mpeg = findMpegAudio(descriptor, audio.range))
        audio.range.end = mpeg->frames.end;
}

// Keeps the length a measuring pass was told, for the pass that writes.
class KeptLength : public ReportSink {
public:
    void reportLength(std::int64_t frames) override { length = frames; }
    void report(const InputResult&) override {}
    std::optional<std::int64_t> length;
};

FfmpegDecoded decodeAudio(int file, const AudioBytes& audio, const DecodeOptions& options, AudioSink& sink,
                          ReportSink& listener)
{
    FfmpegDecoded decoded = decodeWithFfmpeg(file, audio.range, sink, listener);
    if (options.soxProgram && audio.mpegAudio && nothingDecoded(decoded.result)) {
        decoded.result = decodeWithSox(*options.soxProgram, file, audio.range.end, *audio.mpegAudio, sink);
        decoded.tagLayout = TagLayout::mpeg;
    }
    return decoded;
}

void measure(PreparedInput& input, double targetLoudness, const DecodeOptions& options)
{
    LoudnessMeter meter;
    MeteredSink measured(meter, nullptr);
    KeptLength told;
    const FfmpegDecoded decoded = decodeAudio(input.opened.file.get(), input.audio, options, measured, told);
    if (decoded.result.failure)
        input.failure = decoded.result;
    input.length = told.length;
    const Loudness measuredLoudness = meter.loudness();
    input.gainDb = levellingGain(measuredLoudness, targetLoudness);
    input.truePeak = measuredLoudness.truePeak;
}

} // namespace

CheckedInput checkInput(std::size_t index, std::string path, const DecodeOptions& options)
{
    forgetFfmpegMessages();
    CheckedInput input{index, std::move(path), {}, {}, std::nullopt};
    input.opened = openInput(input.path);
    if (input.opened.failure) {
        input.failure = std::move(input.opened.failure);
        return input;
    }
    input.audio = audioStartOf(input.opened.file.get(), input.opened.size);
    // What FFmpeg's probe said while the audio was looked for is not about
    // opening it.
    forgetFfmpegMessages();
    input.failure = whyFfmpegCannotOpen(input.opened.file.get(), input.audio.range);
    // MPEG audio that FFmpeg cannot read (free format) is SoX's to read.
    if (input.failure && input.failure->kind == FailureKind::noAudio && input.audio.mpegAudio && options.soxProgram)
        input.failure.reset();
    return input;
}

PreparedInput prepareInput(CheckedInput checked, const DecodeOptions& options)
{
    forgetFfmpegMessages();
    PreparedInput input{checked.path, std::move(checked.opened), checked.audio, std::nullopt, std::nullopt, 0, 0};
    if (checked.failure) {
        input.failure = InputResult{0, std::move(checked.failure)};
        return input;
    }
    if (!input.opened.file.isOpen())
        input.opened = reopenInput(input.path, input.opened.identity);
    if (input.opened.failure) {
        input.failure = InputResult{0, std::move(input.opened.failure)};
        return input;
    }
    findAudioEnd(input.opened.file.get(), input.audio);
    if (options.targetLoudness)
        measure(input, *options.targetLoudness, options);
    return input;
}

InputResult decodePrepared(PreparedInput& input, const DecodeOptions& options, AudioSink& sink,
                           ReportSink& listener, PictureWanted picture)
{
    const FileDescriptor opened = std::move(input.opened.file);
    if (input.failure)
        return *input.failure;
    forgetFfmpegMessages();
    FfmpegDecoded decoded;
    if (options.targetLoudness) {
        if (input.length)
            listener.reportLength(*input.length);
        GainSink levelled(input.gainDb, sink);
        levelled.announceTruePeak(input.truePeak);
        KeptLength toldAgain;
        decoded = decodeAudio(opened.get(), input.audio, options, levelled, toldAgain);
    } else {
        decoded = decodeAudio(opened.get(), input.audio, options, sink, listener);
    }
    if (!decoded.result.failure)
        decoded.result.tags = readFileTags(opened.get(), input.opened.size, input.path, decoded.tagLayout, picture);
    return decoded.result;
}

InputResult decodeInput(const std::string& path, const DecodeOptions& options, AudioSink& sink,
                        ReportSink& listener, PictureWanted picture)
{
    PreparedInput input = prepareInput(checkInput(0, path, options), options);
    return decodePrepared(input, options, sink, listener, picture);
}

} // namespace tessaloop::decode
