#pragma once

#include "finish/FrameSplicer.h"
#include "tools/encode/PieceConsumer.h"
#include "tools/encode/PieceCuts.h"

class QIODevice;

namespace tessaloop {

// How a join's stream is cut when several encoders encode it: pieces of a
// minute (2500 frames), so that the lead-ins and run-ons the splice needs
// (measuredSpliceMargins) cost 2.5 % more encoding.
PieceLayout splicedPieceLayout();

// The encoding stage's pieces spliced by the finishing's FrameSplicer into
// one stream of frames, written to the output as they become final.
class SplicedPieces : public PieceConsumer {
public:
    explicit SplicedPieces(QIODevice& output) : m_splicer(output) {}

    Answer take(const EncodedPiece& piece) override;
    bool finish() override;
    QString why() const override { return m_why; }

    // What the last piece taken or not taken came to.
    const SpliceStep& lastStep() const { return m_lastStep; }

private:
    FrameSplicer m_splicer;
    SpliceStep m_lastStep;
    QString m_why;
};

} // namespace tessaloop
