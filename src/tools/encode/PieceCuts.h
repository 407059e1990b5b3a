#pragma once

#include <QtGlobal>

#include <optional>

namespace tessaloop {

// Samples (per channel) in one frame of the joined stream: MPEG-1 Layer
// III, as at 48000 Hz. Pieces are cut on multiples of it from the stream's
// start, so that each piece's frames line up one for one with those of one
// encode of the whole.
inline constexpr qint64 samplesPerJoinedFrame = 1152;

// How a stream is cut into pieces, in frames of the whole: how long a piece
// is, and how far beyond its own frames each one is encoded, and which of
// those frames a splice may take (the splice's measured margins).
struct PieceLayout {
    qint64 pieceFrames = 0;  // each piece's own frames, but the last one's
    qint64 leadInFrames = 0; // encoded before a piece's own first frame
    qint64 runOnFrames = 0;  // encoded after its own last frame
    qint64 settleFrames = 0; // at the start of a lead-in, never taken
    qint64 flushFrames = 0;  // at the end of a run-on, never taken

    // Whether pieces of this length leave every take-over range room, after
    // the one before it.
    bool isWorkable() const;
};

// One piece of the stream as its encoder is run, and where it meets its
// neighbours; its end is known once the audio has come far enough past it
// (it was cut: a next piece follows) or the stream has ended (it is the last).
struct StreamPiece {
    qint64 index = 0;
    qint64 firstFrame = 0;                // its encoder's first: the whole's frame index
    std::optional<qint64> endSample;      // its encoder's last sample + 1
    qint64 takeOverFirst = 0;             // where it may take over from the piece
    qint64 takeOverEnd = 0;               //   before it: [first, end), empty for the first
    std::optional<qint64> handOverFrom;   // where the next may take over; none for the last
    qint64 ownFirstSample = 0;            // the part of the whole that is its own
    std::optional<qint64> ownEndSample;

    qint64 firstSample() const { return firstFrame * samplesPerJoinedFrame; }
};

// Cuts a stream whose length is not known in advance, as its audio comes:
// piece j owns frames [j * pieceFrames, (j + 1) * pieceFrames), and is
// encoded from leadInFrames before that (but from the stream's start) to
// runOnFrames after it (but to the stream's end).
class PieceCuts {
public:
    explicit PieceCuts(const PieceLayout& layout) : m_layout(layout) {}

    // The first piece: from the stream's start, its end not yet known.
    StreamPiece first() const;
    // Samples of the stream that must have come before piece can be cut: a
    // piece after it then has its whole take-over range in the stream.
    qint64 cutAt(const StreamPiece& piece) const;
    // Cuts piece, which had no end: its end and hand-over are known, and
    // the piece after it is returned, its end not yet known.
    StreamPiece cut(StreamPiece& piece) const;
    // The stream ended after samples: piece, which had no end, is the last.
    static void end(StreamPiece& piece, qint64 samples);

    const PieceLayout& layout() const { return m_layout; }

private:
    qint64 boundary(qint64 index) const { return index * m_layout.pieceFrames; }

    PieceLayout m_layout;
};

} // namespace tessaloop
