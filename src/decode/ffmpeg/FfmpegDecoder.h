#pragma once

#include "decode/AudioSink.h"
#include "decode/files/FileRegions.h"
#include "decode/InputResult.h"
#include "decode/tags/FileTags.h"
#include "decode/ReportSink.h"

namespace tessaloop::decode {

// Decodes the first audio stream of an opened file with FFmpeg's libraries
// into the sink, as `ffmpeg -map 0:a:0 -af pan=...,aresample=48000` would:
// without the encoder delay and padding that the file declares, mixed to
// stereo at 48000 Hz. Only audio container formats are read, and no other
// file is opened on the file's behalf. The demuxer sees only the bytes of
// a range of the file. Once the stream is open, its length as the container
// gives it goes to the listener. No sample at 48000 Hz is a noaudio failure.
struct FfmpegDecoded {
    InputResult result;
    TagLayout tagLayout = TagLayout::none; // as the demuxer that read the file tells
};
FfmpegDecoded decodeWithFfmpeg(int descriptor, ByteRange bytes, AudioSink& sink, ReportSink& listener);

// Whether FFmpeg finds an audio stream in the bytes and a decoder for it:
// none when it does, else why not.
std::optional<Failure> whyFfmpegCannotOpen(int descriptor, ByteRange bytes);

} // namespace tessaloop::decode
