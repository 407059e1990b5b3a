/*
 * Cuts a stream into pieces for the encoder. The plan starts as one piece that spans all samples,
 * and each boundary ends the last piece at its run-on and appends a new piece that starts at its
 * lead-in.
 */
#include "finish/PiecePlan.h"

#include <algorithm>

namespace tessaloop {

QList<EncodingPiece> planEncodingPieces(qint64 samples, const QList<qint64>& boundaries, const SpliceMargins& margins)
{
    QList<EncodingPiece> pieces{{0, samples, 0, {}, std::nullopt}};
    for (const qint64 boundary : boundaries) {
        EncodingPiece& earlier = pieces.last();
        const qint64 firstFrame = std::max<qint64>(0, boundary - margins.leadInFrames);
        const qint64 runOnEnd = boundary + margins.runOnFrames;
        // With the measured margins, boundary 100 gives firstFrame 58, a run-on end of 121 and a
        // take-over range from frame 66 to 117. The earlier piece then ends at sample 121 × 1152 =
        // 139392.
        const FrameRange takeOver{firstFrame + margins.settleFrames, runOnEnd - margins.flushFrames};
        const bool afterTheLast = earlier.takeOver.isEmpty() || takeOver.first >= earlier.takeOver.end;
        if (takeOver.isEmpty() || !afterTheLast || takeOver.first <= earlier.firstFrame
            || runOnEnd * joinedFrameSamples > samples)
            return {};
        earlier.endSample = runOnEnd * joinedFrameSamples;
        earlier.handOverFrom = takeOver.first;
        pieces.append({firstFrame * joinedFrameSamples, samples, firstFrame, takeOver, std::nullopt});
    }
    return pieces;
}

} // namespace tessaloop
