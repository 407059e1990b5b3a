/*
 * Test helpers that make audio with the real ffmpeg and LAME and read it back with ffmpeg and sox.
 * The readers start each program with QProcess, wait at most two minutes, and parse the text it
 * prints. They give zeros, empty lists or nullopt when a program prints nothing useful.
 * ffmpegDecodeArguments and rawDecodedAudioInput share one raw format, 32-bit stereo at 48000 Hz,
 * so a decode's output can be metered with readLoudness.
 */
#include "AudioFixtures.h"

#include "DecodeFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstring>

namespace tessaloop::testing {

namespace {

// Returns the program's standard output, or its standard error when errorOutput is set, as UTF-8.
// The exit status is not looked at, and a program that cannot start gives an empty string.
QString run(const QString& program, const QStringList& arguments, bool errorOutput = false)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(errorOutput ? process.readAllStandardError()
                                         : process.readAllStandardOutput());
}

} // namespace

// Made as most encoders make MP3 files: with LAME's header, which declares
// the encoder delay and padding, so that the file decodes to its length.
bool makeMp3(const QString& path, const QString& lavfiGraph, int channels, int kbps)
{
    // '-f mp3' picks the MP3 muxer whatever the extension; the bitrate goes in as, for example,
    // '128k'.
    return makeAudio(path, lavfiGraph,
                     {QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"),
                      QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("%1k").arg(kbps),
                      QStringLiteral("-f"), QStringLiteral("mp3")});
}

bool makeTone(const QString& path, const ToneShape& shape)
{
    return makeMp3(path,
                   QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                       .arg(shape.frequency)
                       .arg(shape.sampleRate)
                       .arg(shape.seconds),
                   shape.channels, shape.kbps);
}

QStringList makeToneFiles(const QString& folder, int count, double seconds)
{
    QStringList files;
    for (int i = 1; i <= count; ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("input %1.mp3").arg(i));
        // Frequencies cycle through twenty values: i = 1 gives 250 Hz, i = 19 gives 1150, i = 20
        // gives 200 and i = 21 repeats 250. Files made before a failure stay in the folder.
        if (!makeTone(file, {.seconds = seconds, .sampleRate = 44100, .frequency = 200 + 50 * (i % 20)}))
            return {};
        files << file;
    }
    return files;
}

QList<qint16> decodeMono(const QString& path, int sampleRate)
{
    QProcess ffmpeg;
    // 'file:' makes ffmpeg read path only as a local file.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                  QStringLiteral("file:") + path, QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                  QString::number(sampleRate), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    ffmpeg.waitForFinished(120000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    // Two bytes per sample, so an odd trailing byte is dropped; no output gives an empty list.
    QList<qint16> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), std::size_t(samples.size()) * 2);
    return samples;
}

AudioInfo readAudioInfo(const QString& path)
{
    AudioInfo info;
    info.sampleRate = run(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-r"), path})
                          .trimmed().toInt();
    info.channels = run(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-c"), path})
                        .trimmed().toInt();
    if (info.sampleRate > 0)
        info.seconds = double(decodeMono(path, info.sampleRate).size()) / info.sampleRate;
    const QString report = run(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"),
                                                          QStringLiteral("-i"), path}, true);
    // On one line, the greedy '.*' takes the last 'N kb/s' after 'Audio:', such as 128 in '...
    // stereo, fltp, 128 kb/s'; kbps stays 0 without a match.
    static const QRegularExpression streamRate(QStringLiteral("Audio:.* (\\d+) kb/s"));
    const auto match = streamRate.match(report);
    if (match.hasMatch())
        info.kbps = match.captured(1).toInt();
    return info;
}

std::optional<LoudnessReading> readLoudness(const QStringList& inputArguments, const QByteArray& input)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
                                                       QStringLiteral("-hide_banner")}
                                               + inputArguments
                                               + QStringList{QStringLiteral("-af"), QStringLiteral("ebur128=peak=true"),
                                                             QStringLiteral("-f"), QStringLiteral("null"),
                                                             QStringLiteral("-")});
    ffmpeg.write(input);
    // Closing the write channel ends ffmpeg's standard input, so it can finish when the audio
    // comes that way.
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(120000);
    // The summary at the end: "I: -16.0 LUFS" and, under "True peak:",
    // "Peak: -1.2 dBFS".
    const QString report = QString::fromUtf8(ffmpeg.readAllStandardError());
    // Matching from the last 'Summary:' skips the running readings printed before it.
    const qsizetype summary = report.lastIndexOf(QStringLiteral("Summary:"));
    static const QRegularExpression integrated(QStringLiteral("I:\\s+(-?[\\d.]+|-inf) LUFS"));
    static const QRegularExpression peak(QStringLiteral("Peak:\\s+(-?[\\d.]+|-inf) dBFS"));
    const auto loudness = integrated.match(report, summary);
    const auto truePeak = peak.match(report, summary);
    if (summary < 0 || !loudness.hasMatch() || !truePeak.hasMatch())
        return std::nullopt;
    return LoudnessReading{loudness.captured(1).toDouble(), truePeak.captured(1).toDouble()};
}

QString pinkNoiseGraph(double lufs, int seed)
{
    // .arg(seed) fills %1 and .arg(lufs) fills %2: pinkNoiseGraph(-20, 3) gives
    // '...seed=3,loudnorm=I=-20:...'.
    return QStringLiteral("anoisesrc=color=pink:amplitude=0.5:duration=6:seed=%1,"
                          "loudnorm=I=%2:TP=-0.5:LRA=20:linear=true,aresample=44100,aformat=channel_layouts=stereo")
        .arg(seed)
        .arg(lufs);
}

QStringList rawDecodedAudioInput()
{
    // The format that ffmpegDecodeArguments writes.
    return {QStringLiteral("-f"), QStringLiteral("s32le"), QStringLiteral("-ar"), QStringLiteral("48000"),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-i"), QStringLiteral("-")};
}

int roughFrequency(const QString& path, double startSeconds, double lengthSeconds)
{
    // '-n' discards the output, 'remix 1' keeps the first channel, and 'trim' takes lengthSeconds
    // from startSeconds. stat reports on standard error, and the result is 0 when it prints no
    // frequency.
    const QString report = run(QStringLiteral("sox"),
                               {QStringLiteral("--no-glob"), path, QStringLiteral("-n"),
                                QStringLiteral("remix"), QStringLiteral("1"), QStringLiteral("trim"),
                                QString::number(startSeconds), QString::number(lengthSeconds),
                                QStringLiteral("stat")},
                               true);
    static const QRegularExpression frequency(QStringLiteral("Rough\\s+frequency:\\s+(\\d+)"));
    return frequency.match(report).captured(1).toInt();
}

QByteArray hlsPlaylistOf(const QString& target)
{
    return "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\n" + target.toUtf8() + "\n#EXT-X-ENDLIST\n";
}

QByteArray ffconcatScriptOf(const QString& target)
{
    return "ffconcat version 1.0\nfile '" + target.toUtf8() + "'\n";
}

QStringList ffmpegDecodeArguments(const QString& path)
{
    // '-map 0:a:0' takes the first audio stream. The '<' in pan rescales each output channel's
    // gains to sum to 1, so mixing several channels cannot go past full scale.
    return {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-i"), QStringLiteral("file:") + path,
            QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-af"),
            QStringLiteral("pan=stereo|FL<FL+FC+BL+SL|FR<FR+FC+BR+SR,aresample=48000:resampler=soxr"),
            QStringLiteral("-f"), QStringLiteral("s32le"), QStringLiteral("pipe:1")};
}

bool provideDecoder(const QString& folder)
{
    // QFile::link makes a symbolic link and fails when the name already exists; TESSALOOP_DECODER
    // must expand to a string literal, as QStringLiteral needs.
    return QDir().mkpath(folder)
           && QFile::link(QStringLiteral(TESSALOOP_DECODER), QDir(folder).filePath(QStringLiteral("tessaloop-decode")));
}

QString testBinaryDir()
{
    // Needs the QCoreApplication that QTEST_GUILESS_MAIN creates.
    return QCoreApplication::applicationDirPath();
}

} // namespace tessaloop::testing
