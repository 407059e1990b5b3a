/*
 * Runs the ffmpeg program to get the reference decode of a file and reads its raw output, either
 * as Pcm or folded down to 16-bit mono. It also gives the input arguments that let ffmpeg read
 * such raw audio back from standard input. Every reader takes a frame as 8 bytes, two 32-bit
 * samples, which is the s32le stereo layout the decode arguments ask for.
 */
#include "ReferenceDecode.h"

#include "ToolRunner.h"

#include <cstring>

namespace tessaloop::testing {

qint32 Pcm::left(qint64 frame) const
{
    qint32 sample = 0;
    // Frame n's left sample is the first four of its 8 bytes, at offset n*8.
    std::memcpy(&sample, bytes.constData() + frame * 8, sizeof sample);
    return sample;
}

QStringList ffmpegDecodeArguments(const QString& path)
{
    return {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-i"), QStringLiteral("file:") + path,
            QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-af"),
            QStringLiteral("pan=stereo|FL<FL+FC+BL+SL|FR<FR+FC+BR+SR,aresample=48000:resampler=soxr"),
            QStringLiteral("-f"), QStringLiteral("s32le"), QStringLiteral("pipe:1")};
}

QByteArray decodeWithFfmpegProgram(const QString& path)
{
    // Only standard output is kept and the exit status is not checked, so a failed decode gives
    // whatever was written before it failed.
    return runProgram(QStringLiteral("ffmpeg"), ffmpegDecodeArguments(path)).output;
}

Pcm decodeToPcm(const QString& path)
{
    return {decodeWithFfmpegProgram(path)};
}

// Half of each channel, as ffmpeg mixes two channels into one, and the top
// 16 bits of the sum.
QList<qint16> decodeMono(const QString& path)
{
    const QByteArray audio = decodeWithFfmpegProgram(path);
    // The division drops a trailing partial frame.
    QList<qint16> samples(audio.size() / 8);
    for (qsizetype frame = 0; frame < samples.size(); ++frame) {
        qint32 pair[2];
        std::memcpy(pair, audio.constData() + frame * 8, sizeof pair);
        // The sum is taken in 64 bits because two full-scale 32-bit samples overflow 32 bits. For
        // example, 0x40000000 and 0x20000000 sum to 0x60000000, halve to 0x30000000, and shift to
        // 0x3000.
        samples[frame] = qint16((qint64(pair[0]) + qint64(pair[1])) / 2 >> 16);
    }
    return samples;
}

QStringList rawDecodedAudioInput()
{
    return {QStringLiteral("-f"), QStringLiteral("s32le"), QStringLiteral("-ar"), QStringLiteral("48000"),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-i"), QStringLiteral("-")};
}

} // namespace tessaloop::testing
