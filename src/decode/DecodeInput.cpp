#include "decode/DecodeInput.h"

#include "decode/files/DemuxerProbe.h"
#include "decode/ffmpeg/FfmpegDecoder.h"
#include "decode/ffmpeg/FfmpegLog.h"
#include "decode/files/RiffWave.h"
#include "decode/files/TrailingTags.h"
#include "decode/loudness/LoudnessMeter.h"

namespace tessaloop::decode {

namespace {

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

// The area without the ID3v2 tags in front (FFmpeg's reader of them takes
// time that grows with the square of their frames) and, for MPEG audio,
// without the tags at the end, which FFmpeg would take for a second file
// joined on (and then ignore the LAME header).
ByteRange withoutTags(int descriptor, ByteRange area)
{
    const ByteRange afterTagsInFront{id3v2TagsEnd(descriptor, area), area.end};
    return {afterTagsInFront.begin, trailingTagsStart(descriptor, afterTagsInFront)};
}

// MPEG audio from its first frame: FFmpeg finds the stream's LAME header
// only in the first frame it is shown, and bytes before that frame make it
// resync past the header.
std::optional<AudioBytes> mpegAudioIn(int descriptor, ByteRange untagged)
{
    const std::optional<MpegAudioStart> start = findFirstMpegFrame(descriptor, untagged);
    if (!start)
        return std::nullopt;
    return AudioBytes{{start->offset, untagged.end}, start};
}

// Where the audio begins: after the ID3v2 tags in front and, for MPEG
// audio, at its first frame, the area ending before the tags at the end.
// MPEG audio in a RIFF/WAVE file is found in its data chunk, as in a file
// of its own. Found when an input is checked, from the first bytes of the
// file only.
AudioBytes audioStartOf(int descriptor, std::int64_t fileSize)
{
    if (const std::optional<ByteRange> data = riffMpegData(descriptor, fileSize)) {
        if (std::optional<AudioBytes> audio = mpegAudioIn(descriptor, withoutTags(descriptor, *data))) {
            audio->inRiffWave = true;
            return *audio;
        }
    }
    const ByteRange afterTagsInFront{id3v2TagsEnd(descriptor, {0, fileSize}), fileSize};
    const ByteRange untagged = withoutTags(descriptor, afterTagsInFront);
    if (mayBeMpegAudio(descriptor, untagged)) {
        if (std::optional<AudioBytes> audio = mpegAudioIn(descriptor, untagged))
            return *audio;
    }
    return {afterTagsInFront, std::nullopt};
}

// MPEG audio ends where its last frame ends: bytes after it are no audio,
// whatever a tag's size says. Found by walking every frame, in the input's
// turn, so that the file is read just before FFmpeg reads it, and not once
// more for every input checked ahead. The walk also finds the streams that
// follow one another in it.
void findAudioEnd(int descriptor, AudioBytes& audio)
{
    if (!audio.mpegAudio)
        return;
    if (std::optional<MpegAudio> mpeg = findMpegAudio(descriptor, audio.range)) {
        audio.range.end = mpeg->frames.end;
        audio.streams = std::move(mpeg->streams);
    }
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
