#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaloop::testing {

struct ToneShape {
    double seconds = 1.0;
    int sampleRate = 48000;
    int channels = 2;
    int kbps = 128;
    int frequency = 440;
};

// Encodes what an ffmpeg lavfi graph makes ("sine=...") into an MP3 file
// with the real ffmpeg and LAME; false when that fails.
bool makeMp3(const QString& path, const QString& lavfiGraph, int channels = 2, int kbps = 128);

// Synthesises a sine tone into an MP3 file, as makeMp3().
bool makeTone(const QString& path, const ToneShape& shape = {});

// count files "input 1.mp3" ... in folder, each a tone of its own (44.1 kHz
// stereo, LAME with its header) lasting seconds; empty when one cannot be made.
QStringList makeToneFiles(const QString& folder, int count, double seconds);

// The audio of a file as ffmpeg decodes it, mixed to one channel at the
// given rate, as 16-bit samples.
QList<qint16> decodeMono(const QString& path, int sampleRate);

struct AudioInfo {
    double seconds = 0;
    int sampleRate = 0;
    int channels = 0;
    int kbps = 0; // as ffmpeg reports the stream
};

// Reads rate and channels with sox, the bitrate with ffmpeg, and the
// duration from the samples that ffmpeg decodes.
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

// A lavfi graph of six seconds of stereo pink noise at 44100 Hz, brought
// to about lufs; seed tells one part from another.
QString pinkNoiseGraph(double lufs, int seed);

// The ffmpeg input arguments of the decoder's raw audio on standard input.
QStringList rawDecodedAudioInput();

// The dominant frequency in Hz of the first channel over a stretch of the
// file (sox's "stat"), to tell tones of distinct frequencies apart.
int roughFrequency(const QString& path, double startSeconds, double lengthSeconds);

// Files that ffmpeg would read as lists of other files, whatever they are
// named: an HLS playlist and an ffconcat script, each naming target.
QByteArray hlsPlaylistOf(const QString& target);
QByteArray ffconcatScriptOf(const QString& target);

// The ffmpeg command line that decodes one file as the decoder does: the
// first audio stream, without its encoder delay and padding, mono at full
// level on both channels, more channels mixed down, at 48000 Hz with soxr,
// as raw 32-bit samples on standard output. What the decoder's counts and
// samples are measured against.
QStringList ffmpegDecodeArguments(const QString& path);

// Puts the built decoder (tessaloop-decode) into folder, where a join whose
// program folder it is finds it.
bool provideDecoder(const QString& folder);

// Path of a test's helper program or data, next to the test binary.
QString testBinaryDir();

} // namespace tessaloop::testing
