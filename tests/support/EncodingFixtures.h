#pragma once

#include "finish/JoinedInput.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaloop::testing {

// Audio as a join hands it to sox: 32-bit little-endian samples at
// 48000 Hz, two channels interleaved.
struct Pcm {
    QByteArray bytes;

    qint64 frames() const { return bytes.size() / 8; }
    qint32 left(qint64 frame) const;
    Pcm firstFrames(qint64 count) const { return {bytes.left(count * 8)}; }
};

// Standard output of a tool that exited with 0, given input on standard input.
std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input = {});

// What ffmpeg makes of a lavfi graph ("sine=..."), as a join's decoder
// would give it to sox.
Pcm pcmOfGraph(const QString& lavfiGraph);

// A file as ffmpeg decodes it for a join: without the delay and padding its
// header declares, at 48000 Hz, two channels.
Pcm decodeToPcm(const QString& path);

// What a join's decoder (the built tessaloop-decode) makes of files, in
// list order: their audio, and each file as the finishing takes it, with
// its length and tags as the join reads the decoder's reports. Nothing when
// the decoder fails.
struct DecodedForJoin {
    Pcm pcm;
    QList<JoinedInput> inputs;
};
std::optional<DecodedForJoin> decodeAsAJoin(const QStringList& paths);

// Encodes pcm into an MP3 file with the join's own sox command line.
bool encodeWithSox(const Pcm& pcm, int kbps, const QString& mp3Path);
// The same, read back; empty when sox fails.
QByteArray soxEncoded(const Pcm& pcm, int kbps, const QString& mp3Path);

// ffprobe's report of a file: its format, streams and chapters.
QJsonObject probe(const QString& path);

// The offset in [-range, range] at which pcm's first channel matches
// reference's best, by correlation over reference's first frames.
qint64 bestLag(const Pcm& pcm, const Pcm& reference, qint64 range);

} // namespace tessaloop::testing
