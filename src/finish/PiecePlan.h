#pragma once

#include "finish/SplicePiece.h"

#include <QList>

namespace tessaloop {

// Samples in a frame of the joined stream: MPEG-1 Layer III, as at 48000 Hz.
inline constexpr int joinedFrameSamples = 1152;

// How far beyond its own frames each piece of a joined stream is encoded,
// and which of those frames a splice may take, in frames.
struct SpliceMargins {
    // Audio before a piece's first frame that its encoder is given, so that
    // its frames are like those of one encode of the whole by the boundary.
    int leadInFrames = 0;
    // Audio after a piece's last frame that its encoder is given, so that
    // the frames kept are never its end-of-stream flush.
    int runOnFrames = 0;
    // Frames at the start of a lead-in that are never taken: the encoder
    // has not yet settled there.
    int settleFrames = 0;
    // Frames at the end of a run-on that are never taken: the encoder's end
    // reaches back into them.
    int flushFrames = 0;
};

// Margins measured with sox (LAME 3.100) by bench_splice_margins on noise, a
// sweep, a tone, a quiet stretch, silence and music at 32, 128 and 320 kbps.
// A later piece's first frames carry its encoder's start: a splice at its
// second frame clicks (up to 65 dB worse in a 20 ms window), from its fourth
// frame on the joint costs at most 0.2 dB. An earlier piece's frames change with its encoder's end
// only from the last frame of its own audio on, and a splice at that frame
// costs at most 0.04 dB. A reservoir fits at more than half of the frames
// of any stretch, from the later piece's first frame on. Byte-identical
// frames, which make the splice exact, come and go: the longer the range,
// the likelier one. So: 1 s of lead-in, 0.5 s of run-on, a range of 51
// frames (1.2 s), with margins of 8 and 4 frames beyond what was measured.
inline constexpr SpliceMargins measuredSpliceMargins{
    .leadInFrames = 42, .runOnFrames = 21, .settleFrames = 8, .flushFrames = 4};

// One piece as its encoder is to be run, and where it meets its neighbours.
struct EncodingPiece {
    // The whole stream's samples (per channel) its encoder is given.
    qint64 firstSample = 0;
    qint64 endSample = 0;
    qint64 firstFrame = 0; // of the whole stream: firstSample / joinedFrameSamples
    FrameRange takeOver;   // empty for the first piece
    std::optional<qint64> handOverFrom; // none for the last

    // What the splice needs to know of it, with the frames its encoder wrote.
    SplicePiece withFrames(QByteArrayView frames) const { return {frames, firstFrame, takeOver, handOverFrom}; }
};

// The pieces of a whole stream of samples cut at boundaries (the frames
// where the pieces after the first begin, in increasing order), each with
// its lead-in and run-on. Empty when the boundaries leave no room for
// them: every take-over range must be non-empty, come after the one
// before, and end before the stream does.
QList<EncodingPiece> planEncodingPieces(qint64 samples, const QList<qint64>& boundaries, const SpliceMargins& margins);

} // namespace tessaloop
