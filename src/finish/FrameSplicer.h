#pragma once

#include "finish/BitReservoir.h"
#include "finish/SplicePiece.h"
#include "formats/MpegFrameHeader.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace tessaloop {

// What adding a piece came to.
struct SpliceStep {
    enum class Result {
        Spliced,
        // No frame of the take-over range fits: nothing was taken, and the
        // piece may be given again, encoded with a longer lead-in.
        NoFrameFits,
        // The piece cannot be taken, or the output cannot be written.
        Refused,
    };
    Result result = Result::Refused;
    qint64 frame = -1;      // where the piece took over: its first frame kept
    bool identical = false; // that frame was the earlier piece's, byte for byte
    int reservoirBytes = 0; // bytes of the piece's reservoir copied in before it
    QString why;            // when refused
};

// How a piece could take over at one frame.
struct TakeOverFrame {
    qint64 frame = 0;
    bool fits = false;      // its reservoir fits in what the frames before leave unused
    bool identical = false; // the frame is the same, byte for byte, as the one it replaces
};

// Splices pieces of one stream, each encoded on its own, into one stream of
// frames, written to output as the pieces come, in order. At each boundary
// the later piece takes over at the first frame of its take-over range that
// is byte-identical to the earlier piece's frame there, or failing that the
// first whose bit reservoir fits into what the earlier piece's frames before
// it leave unused of their main data areas; those bytes of its reservoir
// are copied there. A frame whose main data would start before the stream
// or reach into bytes that another frame uses is never made: where no frame
// fits, the piece is not taken.
//
// The bytes copied are main data, which a frame's CRC does not cover.
//
// Only what a later splice may still change is held: the frames from a
// little before the next piece's take-over range (the farthest a reservoir
// reaches back) to the end of the last piece. Everything before that is
// written as soon as it is final, and a piece's bytes need to last only
// while it is added.
class FrameSplicer {
public:
    explicit FrameSplicer(QIODevice& output);

    // The first piece is taken from its first frame; each one after takes
    // over from the one before within its take-over range, which must not
    // start before the frame the one before hands over from. A piece that
    // is not taken (no frame fits, or refused) changes nothing: it, or the
    // same part encoded again, may be added again.
    SpliceStep add(const SplicePiece& piece);
    // Writes the frames still held. The stream written is then whole; false
    // when writing fails or a splice was refused for a write.
    bool finish();

    // How piece could take over at each frame of range from the frames
    // added so far; without splicing. Empty when it cannot be read.
    QList<TakeOverFrame> takeOverFrames(const SplicePiece& piece, FrameRange range) const;

    // The whole stream's index of the frame after the last one added.
    qint64 endFrame() const { return m_endFrame; }

    // A frame of a piece or of the output, and the reservoir before it
    // (within its piece, or along the output).
    struct Frame {
        qint64 offset = 0; // in its bytes
        int bytes = 0;
        Layer3MainData mainData;
        BitReservoir before;
    };

private:
    struct ReadPiece;

    std::optional<ReadPiece> read(const SplicePiece& piece, QString* why) const;
    TakeOverFrame examine(const ReadPiece& piece, qint64 frame) const;
    BitReservoir reservoirBefore(qint64 frame) const;
    SpliceStep takeOver(const ReadPiece& piece, TakeOverFrame at, std::optional<qint64> handOverFrom);
    qint64 holdFrom(const ReadPiece& piece, qint64 frame, std::optional<qint64> handOverFrom) const;
    bool writeAndHold(const ReadPiece& piece, qint64 frame, qint64 holdFrom, QList<Frame> heldAfter);
    bool write(QByteArrayView bytes);

    QIODevice& m_output;
    bool m_started = false;
    QString m_writeFailure;
    std::optional<qint64> m_handOverFrom;
    // The output's frames not yet written: [m_heldFirst, m_endFrame).
    QByteArray m_held;
    QList<Frame> m_heldFrames;
    qint64 m_heldFirst = 0;
    qint64 m_endFrame = 0;
    BitReservoir m_reservoir; // after the last frame added
    std::optional<MpegFrameHeader> m_streamHeader;
};

} // namespace tessaloop
