#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaloop::testing {

// Audio as the decoder hands it to a join: 32-bit little-endian samples at
// 48000 Hz, two channels interleaved.
struct Pcm {
    QByteArray bytes;

    qint64 frames() const { return bytes.size() / 8; }
    qint32 left(qint64 frame) const;
    Pcm firstFrames(qint64 count) const { return {bytes.left(count * 8)}; }
};

// The ffmpeg command line that decodes one file as the decoder does: the
// first audio stream, without its encoder delay and padding, mono at full
// level on both channels, more channels mixed down, at 48000 Hz with soxr,
// as raw 32-bit samples on standard output. What the decoder's counts and
// samples are measured against.
QStringList ffmpegDecodeArguments(const QString& path);

// The reference decode: what the ffmpeg program makes of the file with
// ffmpegDecodeArguments; empty when it decodes nothing.
QByteArray decodeWithFfmpegProgram(const QString& path);

// The reference decode as Pcm.
Pcm decodeToPcm(const QString& path);

// The reference decode mixed to one channel, as 16-bit samples at 48000 Hz.
QList<qint16> decodeMono(const QString& path);

// The ffmpeg input arguments of the decoder's raw audio on standard input.
QStringList rawDecodedAudioInput();

} // namespace tessaloop::testing
