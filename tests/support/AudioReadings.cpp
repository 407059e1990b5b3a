/*
 * Reads properties of audio files and streams for tests by running sox, ffmpeg and ffprobe through
 * runProgram and runTool and parsing their text or JSON. Duration comes from decodeToPcm's frame
 * count at referenceRate, bitrate and loudness from ffmpeg's standard error, and frequency from
 * sox's stat. bestLag aligns two Pcm buffers by their left channels.
 */
#include "AudioReadings.h"

#include "ToolRunner.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace tessaloop::testing {

namespace {

// The rate that readAudioInfo takes decodeToPcm's frames to be at.
constexpr int referenceRate = 48000;

QString soxInfo(const QString& option, const QString& path)
{
    // sox --i prints one value on standard output, such as '44100' for -r; a failure reads as 0
    // after toInt.
    return QString::fromUtf8(runProgram(QStringLiteral("sox"), {QStringLiteral("--i"), option, path}).output);
}

int streamKbps(const QString& path)
{
    const QString report = QString::fromUtf8(
        runProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-i"), path}).errors);
    static const QRegularExpression streamRate(QStringLiteral("Audio:.* (\\d+) kb/s"));
    const auto match = streamRate.match(report);
    // 0 when ffmpeg reports no stream bitrate.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

AudioInfo readAudioInfo(const QString& path)
{
    AudioInfo info;
    info.sampleRate = soxInfo(QStringLiteral("-r"), path).trimmed().toInt();
    info.channels = soxInfo(QStringLiteral("-c"), path).trimmed().toInt();
    if (info.sampleRate > 0)
        info.seconds = double(decodeToPcm(path).frames()) / referenceRate;
    info.kbps = streamKbps(path);
    return info;
}

std::optional<LoudnessReading> readLoudness(const QStringList& inputArguments, const QByteArray& input)
{
    const QStringList arguments = QStringList{QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
                                              QStringLiteral("-hide_banner")}
                                  + inputArguments
                                  + QStringList{QStringLiteral("-af"), QStringLiteral("ebur128=peak=true"),
                                                QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
    // The summary at the end: "I: -16.0 LUFS" and, under "True peak:",
    // "Peak: -1.2 dBFS".
    const QString report =
        QString::fromUtf8(runProgram(QStringLiteral("ffmpeg"), arguments, {.input = input}).errors);
    // input reaches ffmpeg's standard input through runProgram; reading starts at the last
    // 'Summary:', so earlier running readings are skipped.
    const qsizetype summary = report.lastIndexOf(QStringLiteral("Summary:"));
    static const QRegularExpression integrated(QStringLiteral("I:\\s+(-?[\\d.]+|-inf) LUFS"));
    static const QRegularExpression peak(QStringLiteral("Peak:\\s+(-?[\\d.]+|-inf) dBFS"));
    const auto loudness = integrated.match(report, summary);
    const auto truePeak = peak.match(report, summary);
    if (summary < 0 || !loudness.hasMatch() || !truePeak.hasMatch())
        return std::nullopt;
    return LoudnessReading{loudness.captured(1).toDouble(), truePeak.captured(1).toDouble()};
}

int roughFrequency(const QString& path, double startSeconds, double lengthSeconds)
{
    const QByteArray report = runProgram(QStringLiteral("sox"),
                                         {QStringLiteral("--no-glob"), path, QStringLiteral("-n"),
                                          QStringLiteral("remix"), QStringLiteral("1"), QStringLiteral("trim"),
                                          QString::number(startSeconds), QString::number(lengthSeconds),
                                          QStringLiteral("stat")})
                                  .errors;
    static const QRegularExpression frequency(QStringLiteral("Rough\\s+frequency:\\s+(\\d+)"));
    // 0 when sox prints no rough frequency.
    return frequency.match(QString::fromUtf8(report)).captured(1).toInt();
}

QJsonObject probe(const QString& path)
{
    const auto report = runTool(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                                 QStringLiteral("json"), QStringLiteral("-show_format"),
                                 QStringLiteral("-show_streams"), QStringLiteral("-show_chapters"),
                                 QStringLiteral("file:") + path});
    // A failed ffprobe gives no bytes, which parse to an empty object.
    return QJsonDocument::fromJson(report.value_or(QByteArray())).object();
}

// Normalised by the energy of pcm's stretch, so that a louder stretch does
// not win for its loudness.
qint64 bestLag(const Pcm& pcm, const Pcm& reference, qint64 range)
{
    qint64 best = 0;
    double bestScore = -2;
    // Tries every lag in [-range, range], setting pcm's frame at frame + lag against reference's
    // frame. A positive result means reference's audio starts that many frames later in pcm.
    // Frames outside pcm are skipped, and the work grows as (2·range + 1) times reference's
    // length.
    for (qint64 lag = -range; lag <= range; ++lag) {
        double product = 0;
        double energy = 0;
        for (qint64 frame = 0; frame < reference.frames(); ++frame) {
            const qint64 at = frame + lag;
            if (at < 0 || at >= pcm.frames())
                continue;
            const double sample = pcm.left(at);
            product += sample * double(reference.left(frame));
            energy += sample * sample;
        }
        // Silence in pcm's stretch scores 0; the strict '>' keeps the earliest lag on ties.
        const double score = energy > 0 ? product / std::sqrt(energy) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

} // namespace tessaloop::testing
