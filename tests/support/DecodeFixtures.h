#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessaloop::testing {

// Makes an audio file with the real ffmpeg from a lavfi source graph and
// output options ("-c:a", "libmp3lame", ...); false when that fails.
bool makeAudio(const QString& path, const QString& lavfiGraph, const QStringList& outputOptions);

// What the ffmpeg program decodes from the file as the decoder decodes it
// (ffmpegDecodeArguments): raw 48 kHz stereo s32.
QByteArray decodeWithFfmpegProgram(const QString& path);

struct FreeFormatShape {
    double seconds = 1.0;
    int sampleRate = 44100;
    int channels = 2;
    int kbps = 320;
};

// A free-format MP3 made by LAME (`lame --freeformat`) from a WAV that ffmpeg
// makes with a tone; the WAV is left beside it (".wav" appended) as the
// true audio. With a title, LAME puts an ID3v2 tag before the audio.
bool makeFreeFormatMp3(const QString& path, const FreeFormatShape& shape, int frequency,
                       const QString& title = {});

// An ID3v2 size: seven bits in each of four bytes.
QByteArray id3v2Size(qint64 size);

// An ID3v2.3 tag of the frames, without extended header or padding.
QByteArray id3v23Tag(const QByteArray& frames);

// An ID3v2.3 tag of count small frames, each of a name of its own: what
// costs FFmpeg's own reader of such tags time that grows with its square.
QByteArray id3v2TagOfFrames(int count);

// An ID3v2.3 tag of a title frame, then one frame of chapterFrameId ("CHAP"
// or "CTOC") that holds another, depth deep, the innermost holding a title
// of its own: what TagLib parses one level of its stack at a time.
QByteArray id3v2TagOfNestedChapters(const QByteArray& chapterFrameId, int depth, const QString& title);

// The same WAV encoded by LAME at the same bitrate, but not in free format.
bool makeFixedBitrateMp3(const QString& path, const QString& wavPath, int kbps);

} // namespace tessaloop::testing
