/*
 * Makes the reference audio that tests compare against. runTool runs a program with the given
 * standard input and keeps its output only on a zero exit. ffmpegPcm turns any ffmpeg input into
 * 48 kHz stereo s32le, and the sox and ffprobe helpers are built on runTool. decodeAsAJoin drives
 * the built decoder directly and pairs its end reports with the paths, and bestLag aligns two Pcm
 * buffers by correlation.
 */
#include "EncodingFixtures.h"

#include "tools/DecoderReports.h"
#include "tools/ToolArguments.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <cmath>
#include <cstring>
#include <utility>

namespace tessaloop::testing {

// The left sample is the first four bytes of the frame's eight, so frame must lie in [0,
// frames()).
qint32 Pcm::left(qint64 frame) const
{
    qint32 sample = 0;
    std::memcpy(&sample, bytes.constData() + frame * 8, sizeof sample);
    return sample;
}

std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input)
{
    QProcess tool;
    tool.start(program, arguments);
    // -1 waits with no time limit.
    if (!tool.waitForStarted(-1))
        return std::nullopt;
    tool.write(input);
    tool.closeWriteChannel();
    QByteArray output;
    // A wait that times out (a busy machine, a tool that writes a file and
    // nothing to its output) is no failure of the tool: only its exit is.
    while (tool.state() != QProcess::NotRunning) {
        // Output is read while the tool runs, so its pipe does not fill and stall it.
        tool.waitForReadyRead(1000);
        output += tool.readAllStandardOutput();
    }
    // Picks up bytes that arrived between the last read and the exit.
    output += tool.readAllStandardOutput();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return output;
}

namespace {

// Resamples with soxr to 48000 Hz, mixes to two channels and writes raw s32le to standard output.
const QStringList asJoinedPcm{QStringLiteral("-af"), QStringLiteral("aresample=48000:resampler=soxr"),
                              QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
                              QStringLiteral("s32le"), QStringLiteral("-")};

Pcm ffmpegPcm(const QStringList& input)
{
    const QStringList quiet{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error")};
    // A failed ffmpeg run gives an empty Pcm with zero frames.
    return {runTool(QStringLiteral("ffmpeg"), quiet + input + asJoinedPcm).value_or(QByteArray())};
}

} // namespace

Pcm pcmOfGraph(const QString& lavfiGraph)
{
    return ffmpegPcm({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), lavfiGraph});
}

Pcm decodeToPcm(const QString& path)
{
    return ffmpegPcm({QStringLiteral("-i"), QStringLiteral("file:") + path});
}

std::optional<DecodedForJoin> decodeAsAJoin(const QStringList& paths)
{
    QProcess decoder;
    decoder.start(QStringLiteral(TESSALOOP_DECODER), {});
    for (const QString& path : paths)
        decoder.write(QFile::encodeName(path) + '\0');
    decoder.closeWriteChannel();
    DecodedForJoin decoded;
    while (decoder.state() != QProcess::NotRunning) {
        decoder.waitForReadyRead(1000);
        decoded.pcm.bytes += decoder.readAllStandardOutput();
    }
    decoded.pcm.bytes += decoder.readAllStandardOutput();
    if (decoder.exitStatus() != QProcess::NormalExit || decoder.exitCode() != 0)
        return std::nullopt;
    InputTags tags;
    // Standard error is read in full only after the exit, then parsed line by line.
    for (const QByteArray& line : decoder.readAllStandardError().split('\n')) {
        const std::optional<DecoderReport> report = DecoderReport::parse(line);
        if (!report || report->kind == DecoderReport::Kind::Length)
            continue;
        // An ending report closes one input: the next path by count, its sample frames, and the
        // tags gathered since, which are moved out so the next input starts with none.
        if (!report->ends())
            addTag(tags, *report);
        else
            decoded.inputs.append({paths.value(decoded.inputs.size()), report->sampleFrames, std::exchange(tags, {})});
    }
    return decoded;
}

bool encodeWithSox(const Pcm& pcm, int kbps, const QString& mp3Path)
{
    return runTool(QStringLiteral("sox"), encodeArguments(QString::number(kbps), mp3Path), pcm.bytes).has_value();
}

QByteArray soxEncoded(const Pcm& pcm, int kbps, const QString& mp3Path)
{
    QFile file(mp3Path);
    // An empty result covers both a sox failure and an output file that cannot be opened.
    if (!encodeWithSox(pcm, kbps, mp3Path) || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QJsonObject probe(const QString& path)
{
    const auto report = runTool(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                                 QStringLiteral("json"), QStringLiteral("-show_format"),
                                 QStringLiteral("-show_streams"), QStringLiteral("-show_chapters"),
                                 QStringLiteral("file:") + path});
    // A failed run or output that does not parse as JSON gives an empty object.
    return QJsonDocument::fromJson(report.value_or(QByteArray())).object();
}

// Normalised by the energy of pcm's stretch, so that a louder stretch does
// not win for its loudness.
qint64 bestLag(const Pcm& pcm, const Pcm& reference, qint64 range)
{
    qint64 best = 0;
    double bestScore = -2;
    // Only a strictly higher score replaces the best, so ties keep the earlier, more negative lag;
    // with range 0 only lag 0 is tried.
    for (qint64 lag = -range; lag <= range; ++lag) {
        double product = 0;
        double energy = 0;
        for (qint64 frame = 0; frame < reference.frames(); ++frame) {
            const qint64 at = frame + lag;
            // Reference frame f is compared with pcm frame f + lag, and pairs that fall outside
            // pcm add nothing. If pcm is reference delayed by 10 frames, the score peaks at lag
            // 10.
            if (at < 0 || at >= pcm.frames())
                continue;
            const double sample = pcm.left(at);
            product += sample * double(reference.left(frame));
            energy += sample * sample;
        }
        // Silence over the compared stretch scores 0.
        const double score = energy > 0 ? product / std::sqrt(energy) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

} // namespace tessaloop::testing
