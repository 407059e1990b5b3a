#pragma once

#include <QString>

namespace tessaloop::testing {

struct ToneShape {
    double seconds = 1.0;
    int sampleRate = 48000;
    int channels = 2;
    int kbps = 128;
    int frequency = 440;
};

// Synthesises a sine tone into an MP3 file with the real sox; fails the
// calling test (QVERIFY) when sox cannot make it.
bool makeTone(const QString& path, const ToneShape& shape = {});

struct AudioInfo {
    double seconds = 0;
    int sampleRate = 0;
    int channels = 0;
    int kbps = 0; // as ffmpeg reports the stream
};

// Reads duration, rate and channels with sox and the bitrate with ffmpeg.
AudioInfo readAudioInfo(const QString& path);

// The dominant frequency in Hz of the first channel over a stretch of the
// file (sox's "stat"), to tell tones of distinct frequencies apart.
int roughFrequency(const QString& path, double startSeconds, double lengthSeconds);

// Path of a test's helper program or data, next to the test binary.
QString testBinaryDir();

} // namespace tessaloop::testing
