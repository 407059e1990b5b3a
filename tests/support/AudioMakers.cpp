/*
 * Makes test inputs and signals by running the real ffmpeg, lame and sox through runProgram and
 * runTool, and judges success from their results. Graph-based makers build an ffmpeg lavfi
 * command. makeFreeFormatMp3 first makes a WAV and leaves it beside its MP3, and
 * makeFixedBitrateMp3 can encode that WAV again. The sox encoders feed Pcm bytes to the join's own
 * encoder arguments on standard input.
 */
#include "AudioMakers.h"

#include "ToolRunner.h"
#include "tools/ToolArguments.h"
#include "tools/encode/SoxEncoding.h"

#include <QDir>
#include <QFile>

namespace tessaloop::testing {

namespace {

bool succeeds(const QString& program, const QStringList& arguments)
{
    return runProgram(program, arguments).succeeded();
}

QString toneGraph(int frequency, int sampleRate, double seconds)
{
    return QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3").arg(frequency).arg(sampleRate).arg(seconds);
}

} // namespace

bool makeAudio(const QString& path, const QString& lavfiGraph, const QStringList& outputOptions)
{
    // '-y' overwrites an existing file, '-f lavfi' makes the graph the input, and the output
    // options come before the 'file:' path so they apply to it.
    return succeeds(QStringLiteral("ffmpeg"),
                    QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                QStringLiteral("-i"), lavfiGraph}
                        + outputOptions + QStringList{QStringLiteral("file:") + path});
}

// Made as most encoders make MP3 files: with LAME's header, which declares
// the encoder delay and padding, so that the file decodes to its length.
bool makeMp3(const QString& path, const QString& lavfiGraph, int channels, int kbps)
{
    return makeAudio(path, lavfiGraph,
                     {QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"),
                      QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("%1k").arg(kbps),
                      QStringLiteral("-f"), QStringLiteral("mp3")});
}

bool makeTone(const QString& path, const ToneShape& shape)
{
    // toneGraph fills the markers in order: frequency 440, rate 48000 and 1 second give
    // 'sine=frequency=440:sample_rate=48000:duration=1'.
    return makeMp3(path, toneGraph(shape.frequency, shape.sampleRate, shape.seconds), shape.channels, shape.kbps);
}

QStringList makeToneFiles(const QString& folder, int count, double seconds)
{
    QStringList files;
    for (int i = 1; i <= count; ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("input %1.mp3").arg(i));
        // Twenty frequencies cycle: i = 1 gives 250 Hz, i = 20 gives 200 and i = 21 repeats 250;
        // earlier files stay after a failure.
        if (!makeTone(file, {.seconds = seconds, .sampleRate = 44100, .frequency = 200 + 50 * (i % 20)}))
            return {};
        files << file;
    }
    return files;
}

QString pinkNoiseGraph(double lufs, int seed)
{
    return QStringLiteral("anoisesrc=color=pink:amplitude=0.5:duration=6:seed=%1,"
                          "loudnorm=I=%2:TP=-0.5:LRA=20:linear=true,aresample=44100,aformat=channel_layouts=stereo")
        .arg(seed)
        .arg(lufs);
}

// ffmpeg's own mix to two channels, not the reference decode's pan: a
// graph's level is what the test that made it expects.
Pcm pcmOfGraph(const QString& lavfiGraph)
{
    const QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), lavfiGraph,
                                QStringLiteral("-af"), QStringLiteral("aresample=48000:resampler=soxr"),
                                QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
                                QStringLiteral("s32le"), QStringLiteral("-")};
    // A failed run gives an empty Pcm instead of none.
    return {runTool(QStringLiteral("ffmpeg"), arguments).value_or(QByteArray())};
}

bool makeFreeFormatMp3(const QString& path, const FreeFormatShape& shape, int frequency, const QString& title)
{
    // The WAV's name keeps the full path: 'a.mp3' gives 'a.mp3.wav'.
    const QString wav = path + QStringLiteral(".wav");
    const QString tone = toneGraph(frequency, shape.sampleRate, shape.seconds);
    // Only the channel count is set; the rate comes from the tone graph.
    if (!makeAudio(wav, tone, {QStringLiteral("-ac"), QString::number(shape.channels)}))
        return false;
    QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--freeformat"), QStringLiteral("-b"),
                          QString::number(shape.kbps)};
    // An empty title adds no tag options.
    if (!title.isEmpty())
        arguments += {QStringLiteral("--id3v2-only"), QStringLiteral("--tt"), title};
    return succeeds(QStringLiteral("lame"), arguments + QStringList{wav, path});
}

bool makeFixedBitrateMp3(const QString& path, const QString& wavPath, int kbps)
{
    return succeeds(QStringLiteral("lame"),
                    {QStringLiteral("--quiet"), QStringLiteral("-b"), QString::number(kbps), wavPath, path});
}

bool encodeWithSox(const Pcm& pcm, int kbps, const QString& mp3Path)
{
    // pcm.bytes goes to sox's standard input; success is only that runTool returns a value.
    return runTool(QStringLiteral("sox"), encoderArguments(QString::number(kbps), mp3Path), pcm.bytes).has_value();
}

QByteArray soxEncoded(const Pcm& pcm, int kbps, const QString& mp3Path)
{
    QFile file(mp3Path);
    // The file is opened only after sox has written it; a failed encode or open gives empty bytes.
    if (!encodeWithSox(pcm, kbps, mp3Path) || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray hlsPlaylistOf(const QString& target)
{
    // One ten-second HLS segment naming target.
    return "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\n" + target.toUtf8() + "\n#EXT-X-ENDLIST\n";
}

QByteArray ffconcatScriptOf(const QString& target)
{
    return "ffconcat version 1.0\nfile '" + target.toUtf8() + "'\n";
}

} // namespace tessaloop::testing
