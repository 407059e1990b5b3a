#pragma once

#include "ReferenceDecode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessaloop::testing {

// Inputs and signals made with the real ffmpeg, lame and sox. Tagged inputs
// are made in TaggedInputs.h, the bytes of tags in TagBytes.h.

// Makes an audio file with the real ffmpeg from a lavfi source graph and
// output options ("-c:a", "libmp3lame", ...); false when that fails.
bool makeAudio(const QString& path, const QString& lavfiGraph, const QStringList& outputOptions);

// Encodes what an ffmpeg lavfi graph makes ("sine=...") into an MP3 file
// with the real ffmpeg and LAME; false when that fails.
bool makeMp3(const QString& path, const QString& lavfiGraph, int channels = 2, int kbps = 128);

struct ToneShape {
    double seconds = 1.0;
    int sampleRate = 48000;
    int channels = 2;
    int kbps = 128;
    int frequency = 440;
};

// Synthesises a sine tone into an MP3 file, as makeMp3().
bool makeTone(const QString& path, const ToneShape& shape = {});

// count files "input 1.mp3" ... in folder, each a tone of its own (44.1 kHz
// stereo, LAME with its header) lasting seconds; empty when one cannot be made.
QStringList makeToneFiles(const QString& folder, int count, double seconds);

// A lavfi graph of six seconds of stereo pink noise at 44100 Hz, brought
// to about lufs; seed tells one part from another.
QString pinkNoiseGraph(double lufs, int seed);

// What ffmpeg makes of a lavfi graph ("sine=..."), as a join's decoder
// would give it to sox.
Pcm pcmOfGraph(const QString& lavfiGraph);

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

// The same WAV encoded by LAME at the same bitrate, but not in free format.
bool makeFixedBitrateMp3(const QString& path, const QString& wavPath, int kbps);

// Encodes pcm into an MP3 file with the join's own sox command line.
bool encodeWithSox(const Pcm& pcm, int kbps, const QString& mp3Path);
// The same, read back; empty when sox fails.
QByteArray soxEncoded(const Pcm& pcm, int kbps, const QString& mp3Path);

// Files that ffmpeg would read as lists of other files, whatever they are
// named: an HLS playlist and an ffconcat script, each naming target.
QByteArray hlsPlaylistOf(const QString& target);
QByteArray ffconcatScriptOf(const QString& target);

} // namespace tessaloop::testing
