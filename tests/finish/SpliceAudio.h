#pragma once

#include "ReferenceDecode.h"

#include "finish/FrameSplicer.h"
#include "finish/PiecePlan.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaloop::testing {

// Signals, encodes and measurements for splicing pieces encoded on their
// own, shared by the splice tests and bench_splice_margins. Signals are
// made here, sample by sample, the same on every run.

// The kinds of audio a boundary may fall in.
enum class SignalKind { Noise, Sweep, Tone, Quiet, Silence, Music };
QString signalName(SignalKind kind);
QList<SignalKind> allSignalKinds();

// samples of one kind of audio, stereo, as the decoder hands it to sox. The
// sweep runs from 60 Hz to 16 kHz over its length; the quiet stretch is noise
// and a tone some 50 dB down; seed varies the noise and the music.
Pcm makeSignal(SignalKind kind, qint64 samples, int seed = 1);
// Audio made of parts one after another.
Pcm concatenated(const QList<Pcm>& parts);
// The samples [first, end) of pcm.
Pcm samplesOf(const Pcm& pcm, qint64 first, qint64 end);

// The piece's audio encoded with the join's sox command line; empty when
// sox fails. path is the file sox writes.
QByteArray encodePiece(const Pcm& whole, const EncodingPiece& piece, int kbps, const QString& path);

// What the splicer makes of encoded pieces of plan, added in order; each
// step in *steps. Empty when a piece is not spliced.
QByteArray spliceAll(const QList<EncodingPiece>& plan, const QList<QByteArray>& encoded,
                     QList<SpliceStep>* steps = nullptr);

// frames (without an Info frame) of samples samples, decoded by ffmpeg
// with the Info frame that the finishing would put before them, so that
// exactly the encoded samples come out; path is the file it writes.
Pcm decodeWithInfoFrame(const QByteArray& frames, qint64 samples, const QString& path);

// The length of a window in which sound is compared: 20 ms.
inline constexpr int comparisonWindow = 960;

// The signal-to-noise ratio of decoded against source, in dB, in each 20 ms
// window of source (both channels). Error below -120 dBFS counts as none,
// so that a silent window decoded to silence measures 0 dB; a window that
// decoded lacks counts as all error.
QList<double> windowSnrs(const Pcm& decoded, const Pcm& source);

// Each piece of plan decoded alone and measured as windowSnrs at its place
// in source: per window, the worse of the pieces that hold it. What a splice
// adds at its joints shows against it; elsewhere the spliced stream is
// the piece's own frames. Files are written into folder.
QList<double> worsePieceSnrs(const Pcm& source, const QList<EncodingPiece>& plan, const QList<QByteArray>& encoded,
                             const QString& folder);

// How much worse than single (in dB) spliced is in its worst window, and
// which window that is; both lists of windowSnrs of one source.
struct WindowLoss {
    qsizetype window = -1;
    double lossDb = 0;
};
WindowLoss worstWindowLoss(const QList<double>& spliced, const QList<double>& single);

} // namespace tessaloop::testing
