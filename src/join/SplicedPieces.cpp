/*
 * Fixes the piece size for several encoders and turns FrameSplicer's step results into the answers
 * a PieceConsumer gives.
 */
#include "join/SplicedPieces.h"

#include "finish/PiecePlan.h"

namespace tessaloop {

PieceLayout splicedPieceLayout()
{
    const SpliceMargins& margins = measuredSpliceMargins;
    return {.pieceFrames = 2500,
            .leadInFrames = margins.leadInFrames,
            .runOnFrames = margins.runOnFrames,
            .settleFrames = margins.settleFrames,
            .flushFrames = margins.flushFrames};
}

PieceConsumer::Answer SplicedPieces::take(const EncodedPiece& piece)
{
    // The step is kept whatever its result, so lastStep() also reports a piece that was refused or
    // found no frame that fits.
    m_lastStep = m_splicer.add({piece.frames, piece.firstFrame, {piece.takeOverFirst, piece.takeOverEnd},
                                piece.handOverFrom});
    switch (m_lastStep.result) {
    case SpliceStep::Result::Spliced:
        return Answer::Taken;
    case SpliceStep::Result::NoFrameFits:
        return Answer::NoFrameFits;
    case SpliceStep::Result::Refused:
        break;
    }
    // In take, only a refusal sets why(), and it uses the splicer's own words.
    m_why = m_lastStep.why;
    return Answer::Refused;
}

bool SplicedPieces::finish()
{
    if (m_splicer.finish())
        return true;
    m_why = QStringLiteral("The spliced frames cannot be written.");
    return false;
}

} // namespace tessaloop
