/*
 * Works out, in frames of the whole stream, where each piece's encode starts and ends, and where
 * it may take over from its neighbour, as each next piece is cut.
 */
#include "tools/encode/PieceCuts.h"

namespace tessaloop {

bool PieceLayout::isWorkable() const
{
    // Settle frames must lie inside the lead-in, and flush frames inside the run-on, so that some
    // frames remain to take.
    const bool marginsFit = leadInFrames > settleFrames && runOnFrames > flushFrames && settleFrames >= 0
                            && flushFrames >= 0;
    // A piece's take-over range starts after the one before it ends, and
    // after that piece's own first frame.
    return marginsFit && pieceFrames - leadInFrames + settleFrames >= runOnFrames - flushFrames
           && pieceFrames > leadInFrames;
}

StreamPiece PieceCuts::first() const
{
    // Index 0 from frame 0, with an empty take-over range.
    return {};
}

qint64 PieceCuts::cutAt(const StreamPiece& piece) const
{
    // With pieceFrames 100 and runOnFrames 10, piece 0 is cut once (100 + 10) * 1152 = 126720
    // samples have come.
    return (boundary(piece.index + 1) + m_layout.runOnFrames) * samplesPerJoinedFrame;
}

StreamPiece PieceCuts::cut(StreamPiece& piece) const
{
    StreamPiece next;
    next.index = piece.index + 1;
    const qint64 nextBoundary = boundary(next.index);
    // With pieceFrames 100, leadIn 20, settle 5, runOn 10 and flush 3, piece 1 starts at frame 80
    // and takes over in [85, 107); its own part starts at sample 115200.
    next.firstFrame = nextBoundary - m_layout.leadInFrames;
    next.takeOverFirst = next.firstFrame + m_layout.settleFrames;
    next.takeOverEnd = nextBoundary + m_layout.runOnFrames - m_layout.flushFrames;
    next.ownFirstSample = nextBoundary * samplesPerJoinedFrame;

    piece.endSample = cutAt(piece);
    piece.handOverFrom = next.takeOverFirst;
    piece.ownEndSample = next.ownFirstSample;
    return next;
}

void PieceCuts::end(StreamPiece& piece, qint64 samples)
{
    piece.endSample = samples;
    piece.ownEndSample = samples;
}

} // namespace tessaloop
