/*
 * Builds repeatable stereo test signals as interleaved 32-bit samples, cuts and joins them,
 * encodes and splices pieces, and scores decoded audio against its source in 20 ms windows. Every
 * generator writes through put into a buffer that makeSignal has already sized and zeroed; addTone
 * depends on that because it adds to what is there. Pieces flow from makeSignal through
 * encodePiece to spliceAll, and worstWindowLoss compares windowSnrs lists such as those of
 * worsePieceSnrs. Random values come from Noise, so one seed gives the same samples on every run.
 */
#include "SpliceAudio.h"

#include "AudioMakers.h"

#include "finish/LameInfoFrame.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstring>
#include <numbers>

namespace tessaloop::testing {

namespace {

// Rate in Hz by which tone, sweep and music time their phases and envelopes.
constexpr double sampleRate = 48000;
// Largest qint32: level 1.0 maps to it, and sample divides by it to return to about [-1, 1].
constexpr double fullScale = 2147483647.0;

// A small generator whose numbers are the same everywhere.
class Noise {
public:
    // The + 1 keeps seed 0 from multiplying to a zero state, which the shifts in next could never
    // leave.
    explicit Noise(int seed) : m_state(0x9E3779B97F4A7C15ull * std::uint64_t(seed + 1)) {}
    // Uniform in [-1, 1).
    double next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        // The top 53 bits divided by 2^52 lie in [0, 2), so subtracting 1 gives [-1, 1); a state
        // with only its top bit set gives 1 - 1 = 0.
        return double(m_state >> 11) / double(1ull << 52) - 1.0;
    }

private:
    std::uint64_t m_state;
};

// One frame is 8 bytes, left then right, in native byte order. Levels are clamped first, so 1.3 is
// stored as 2147483647 instead of wrapping. pcm.bytes must reach frame * 8 + 8.
void put(Pcm& pcm, qint64 frame, double left, double right)
{
    const qint32 samples[2] = {qint32(std::lround(std::clamp(left, -1.0, 1.0) * fullScale)),
                               qint32(std::lround(std::clamp(right, -1.0, 1.0) * fullScale))};
    std::memcpy(pcm.bytes.data() + frame * 8, samples, sizeof samples);
}

// channel 0 is left and 1 right; the most negative qint32 comes back just below -1.
double sample(const Pcm& pcm, qint64 frame, int channel)
{
    qint32 value = 0;
    std::memcpy(&value, pcm.bytes.constData() + frame * 8 + channel * 4, sizeof value);
    return value / fullScale;
}

// Converts dB to an amplitude factor: -6 gives about 0.501, -18 about 0.126.
double decibels(double level)
{
    return std::pow(10.0, level / 20);
}

// Two one-pole filters over white noise: a little more bass than treble.
void fillNoise(Pcm& pcm, qint64 samples, double level, int seed)
{
    // Left and right draw alternately from one generator. Feeding back 0.6 of the last output can
    // lift a peak to 2.5 times level, about 0.32 at -18 dB, still below clipping.
    Noise noise(seed);
    double left = 0;
    double right = 0;
    for (qint64 i = 0; i < samples; ++i) {
        left = 0.6 * left + noise.next();
        right = 0.6 * right + noise.next();
        put(pcm, i, level * left, level * right);
    }
}

// Reads each sample back and adds the sine to both channels, which is how the quiet signal lays
// its tone over its noise.
void addTone(Pcm& pcm, qint64 samples, double hz, double level)
{
    for (qint64 i = 0; i < samples; ++i) {
        const double value = level * std::sin(2 * std::numbers::pi * hz * double(i) / sampleRate);
        put(pcm, i, sample(pcm, i, 0) + value, sample(pcm, i, 1) + value);
    }
}

void fillSweep(Pcm& pcm, qint64 samples)
{
    constexpr double fromHz = 60;
    constexpr double toHz = 16000;
    const double seconds = double(samples) / sampleRate;
    // The frequency is fromHz * exp(rate * t), reaching 16 kHz at the last sample; the phase is
    // its integral. Over one second rate = ln(16000 / 60) ≈ 5.59. With zero samples the loop never
    // uses the infinite rate.
    const double rate = std::log(toHz / fromHz) / seconds;
    for (qint64 i = 0; i < samples; ++i) {
        const double t = double(i) / sampleRate;
        const double phase = 2 * std::numbers::pi * fromHz * (std::exp(rate * t) - 1) / rate;
        const double value = decibels(-6) * std::sin(phase);
        put(pcm, i, value, value);
    }
}

// Chords that change every quarter of a second, each note with its
// harmonics, struck and fading, panned apart, over a ticking noise.
void fillMusic(Pcm& pcm, qint64 samples, int seed)
{
    constexpr std::array<double, 10> scale{196.0, 220.0, 246.9, 293.7, 329.6, 392.0, 440.0, 493.9, 587.3, 659.3};
    // 12000 samples are a quarter of a second; each quarter gets a new chord.
    constexpr qint64 noteSamples = 12000;
    Noise choice(seed);
    Noise tick(seed + 7);
    std::array<double, 3> chord{};
    for (qint64 i = 0; i < samples; ++i) {
        // (next + 1) / 2 lies in [0, 1); times 10 gives an index 0 to 9, and the % catches a
        // rounding to 10. Notes may repeat.
        if (i % noteSamples == 0) {
            for (double& note : chord)
                note = scale[std::size_t((choice.next() + 1) / 2 * double(scale.size())) % scale.size()];
        }
        const double sinceStrike = double(i % noteSamples) / sampleRate;
        // A linear rise over 10 ms (480 samples), then exp(-4 t) decay, down to about 0.37 at the
        // next strike.
        const double envelope = std::min(1.0, sinceStrike / 0.01) * std::exp(-4 * sinceStrike);
        const double t = double(i) / sampleRate;
        double left = 0;
        double right = 0;
        for (std::size_t note = 0; note < chord.size(); ++note) {
            double voice = 0;
            for (int harmonic = 1; harmonic <= 6; ++harmonic)
                voice += std::sin(2 * std::numbers::pi * chord[note] * harmonic * t) / harmonic;
            // Notes 0, 1, 2 pan at 0.25, 0.5, 0.75 to the right. Harmonics weighted 1 / h sum to
            // at most 2.45, so a left peak is at most 2.45 × 1.5 × 0.12 ≈ 0.44 before the hiss.
            const double pan = 0.25 + 0.25 * double(note);
            left += (1 - pan) * voice;
            right += pan * voice;
        }
        // A tick every 6000 samples (125 ms) from its own generator, so the chord choice does not
        // depend on it; both channels get the same tick.
        const double sinceTick = double(i % (noteSamples / 2)) / sampleRate;
        const double hiss = decibels(-30) * std::exp(-60 * sinceTick) * tick.next();
        put(pcm, i, 0.12 * envelope * left + hiss, 0.12 * envelope * right + hiss);
    }
}

} // namespace

QString signalName(SignalKind kind)
{
    // A value outside the enum falls through to the empty string.
    switch (kind) {
    case SignalKind::Noise: return QStringLiteral("noise");
    case SignalKind::Sweep: return QStringLiteral("sweep");
    case SignalKind::Tone: return QStringLiteral("tone");
    case SignalKind::Quiet: return QStringLiteral("quiet");
    case SignalKind::Silence: return QStringLiteral("silence");
    case SignalKind::Music: return QStringLiteral("music");
    }
    return {};
}

QList<SignalKind> allSignalKinds()
{
    return {SignalKind::Noise, SignalKind::Sweep, SignalKind::Tone,
            SignalKind::Quiet, SignalKind::Silence, SignalKind::Music};
}

Pcm makeSignal(SignalKind kind, qint64 samples, int seed)
{
    Pcm pcm;
    // samples counts stereo frames; zero-filling here is what silence relies on and what addTone
    // adds onto. seed only affects noise, quiet and music.
    pcm.bytes.fill('\0', samples * 8);
    switch (kind) {
    case SignalKind::Noise: fillNoise(pcm, samples, decibels(-18), seed); break;
    case SignalKind::Sweep: fillSweep(pcm, samples); break;
    case SignalKind::Tone: addTone(pcm, samples, 997, decibels(-6)); break;
    case SignalKind::Quiet:
        fillNoise(pcm, samples, decibels(-66), seed);
        addTone(pcm, samples, 330, decibels(-50));
        break;
    case SignalKind::Silence: break;
    case SignalKind::Music: fillMusic(pcm, samples, seed); break;
    }
    return pcm;
}

Pcm concatenated(const QList<Pcm>& parts)
{
    Pcm whole;
    for (const Pcm& part : parts)
        whole.bytes += part.bytes;
    return whole;
}

Pcm samplesOf(const Pcm& pcm, qint64 first, qint64 end)
{
    // Offsets are frames × 8 bytes; mid shortens a range running past the end.
    return {pcm.bytes.mid(first * 8, (end - first) * 8)};
}

QByteArray encodePiece(const Pcm& whole, const EncodingPiece& piece, int kbps, const QString& path)
{
    // Only the piece's own frames reach sox, so each piece is encoded as a file of its own.
    return soxEncoded(samplesOf(whole, piece.firstSample, piece.endSample), kbps, path);
}

QByteArray spliceAll(const QList<EncodingPiece>& plan, const QList<QByteArray>& encoded, QList<SpliceStep>* steps)
{
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    FrameSplicer splicer(output);
    for (qsizetype index = 0; index < plan.size(); ++index) {
        // value(index) gives an empty array when encoded is shorter than plan.
        const SpliceStep step = splicer.add(plan[index].withFrames(encoded.value(index)));
        if (steps)
            steps->append(step);
        // Stops at the first step not Spliced, so *steps then ends with that failing step.
        if (step.result != SpliceStep::Result::Spliced)
            return {};
    }
    return splicer.finish() ? output.data() : QByteArray();
}

Pcm decodeWithInfoFrame(const QByteArray& frames, qint64 samples, const QString& path)
{
    const Mp3FrameScan scan = scanMp3Frames(frames);
    // Frames that do not hold samples samples give empty audio before any file is written.
    if (!whyEncodedAudioIsIncomplete(scan, samples).isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lameInfoFrame(frames, scan, encoderDelaysOf(scan, samples))) < 0
        || file.write(frames) != frames.size())
        return {};
    // Closing flushes the Info frame and frames before the decoder opens the file.
    file.close();
    return decodeToPcm(path);
}

QList<double> windowSnrs(const Pcm& decoded, const Pcm& source)
{
    // A power of 1e-12 per sample over 960 × 2 samples is 1.92e-9; a silent window decoded as
    // silence gives 10 log10(1) = 0 dB.
    constexpr double floor = comparisonWindow * 2 * 1e-12; // -120 dBFS
    QList<double> snrs;
    // Only whole windows count: 2000 frames give two windows, and the last 80 frames are not
    // measured.
    for (qint64 start = 0; start + comparisonWindow <= source.frames(); start += comparisonWindow) {
        double signal = 0;
        double error = 0;
        for (qint64 frame = start; frame < start + comparisonWindow; ++frame) {
            for (int channel = 0; channel < 2; ++channel) {
                const double wanted = sample(source, frame, channel);
                const double got = frame < decoded.frames() ? sample(decoded, frame, channel) : 0.0;
                signal += wanted * wanted;
                error += (got - wanted) * (got - wanted);
            }
        }
        snrs.append(10 * std::log10(std::max(signal, floor) / std::max(error, floor)));
    }
    return snrs;
}

// Outside the piece, the source itself: exact.
QList<double> worsePieceSnrs(const Pcm& source, const QList<EncodingPiece>& plan, const QList<QByteArray>& encoded,
                             const QString& folder)
{
    QList<double> worse;
    for (qsizetype index = 0; index < plan.size(); ++index) {
        const EncodingPiece& piece = plan[index];
        const Pcm decoded = decodeWithInfoFrame(encoded.value(index), piece.endSample - piece.firstSample,
                                                QDir(folder).filePath(QStringLiteral("piece %1.mp3").arg(index)));
        Pcm placed = source;
        // The decoded piece replaces the source at its place, so other windows compare the source
        // with itself and score far above any covered window, leaving the min to the pieces that
        // hold them.
        placed.bytes.replace(piece.firstSample * 8, decoded.bytes.size(), decoded.bytes);
        // Drops decoded samples that run past the source's end.
        placed.bytes.truncate(source.bytes.size());
        const QList<double> snrs = windowSnrs(placed, source);
        if (worse.isEmpty())
            worse = snrs;
        for (qsizetype window = 0; window < snrs.size(); ++window)
            worse[window] = std::min(worse[window], snrs[window]);
    }
    return worse;
}

WindowLoss worstWindowLoss(const QList<double>& spliced, const QList<double>& single)
{
    WindowLoss worst;
    for (qsizetype window = 0; window < std::min(spliced.size(), single.size()); ++window) {
        const double loss = single[window] - spliced[window];
        // loss is positive where spliced is worse. The first window is always taken; with either
        // list empty the result stays window -1 and 0 dB.
        if (worst.window < 0 || loss > worst.lossDb)
            worst = {window, loss};
    }
    return worst;
}

} // namespace tessaloop::testing
