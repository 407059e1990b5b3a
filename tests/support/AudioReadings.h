#pragma once

#include "ReferenceDecode.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaloop::testing {

// What the real sox, ffmpeg and ffprobe read of a file.

struct AudioInfo {
    double seconds = 0;
    int sampleRate = 0;
    int channels = 0;
    int kbps = 0; // as ffmpeg reports the stream
};

// Reads rate and channels with sox, the bitrate with ffmpeg, and the
// duration from the samples of the reference decode.
AudioInfo readAudioInfo(const QString& path);

// What FFmpeg's own EBU R128 meter (its "ebur128" filter) reads of audio.
struct LoudnessReading {
    double integrated = 0; // LUFS
    double truePeak = 0;   // dBTP
};

// Reads what ffmpeg is given with inputArguments ("-i", "file:..."; with
// "-ss" and "-t" for a stretch of it); the audio itself may come on its
// standard input. None when ffmpeg reads nothing.
std::optional<LoudnessReading> readLoudness(const QStringList& inputArguments, const QByteArray& input = {});

// The dominant frequency in Hz of the first channel over a stretch of the
// file (sox's "stat"), to tell tones of distinct frequencies apart.
int roughFrequency(const QString& path, double startSeconds, double lengthSeconds);

// ffprobe's report of a file: its format, streams and chapters.
QJsonObject probe(const QString& path);

// The offset in [-range, range] at which pcm's first channel matches
// reference's best, by correlation over reference's first frames.
qint64 bestLag(const Pcm& pcm, const Pcm& reference, qint64 range);

} // namespace tessaloop::testing
