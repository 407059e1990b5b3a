#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tessaloop {

// One piece of the joined stream as its own sox encoded it, handed on in
// stream order. Frames are counted from the start of the whole stream:
// the piece's encoder began on a frame boundary of it, so that its frames
// line up one for one with those of one encode of the whole.
struct EncodedPiece {
    QByteArray frames;       // as sox wrote them: MPEG frames, no Info frame
    qint64 firstFrame = 0;   // the whole stream's index of its first frame
    qint64 endSample = 0;    // its encoder was given the whole's samples [firstFrame * 1152, endSample)
    qint64 takeOverFirst = 0; // where it may take over from the piece before it:
    qint64 takeOverEnd = 0;   //   frames [first, end); empty for the first piece
    std::optional<qint64> handOverFrom; // the first frame the next may take over at; none for the last
};

// Takes the encoded pieces of a stream, in order, and makes one stream of
// them (the splice, writing the joined file).
class PieceConsumer {
public:
    enum class Answer {
        Taken,
        // No frame of its take-over range can follow the piece before: it
        // is taken again, encoded with a longer lead-in.
        NoFrameFits,
        Refused, // why() says why; the stage fails with it
    };

    virtual ~PieceConsumer() = default;

    virtual Answer take(const EncodedPiece& piece) = 0;
    // After the last piece: the stream is whole. False when it cannot be.
    virtual bool finish() = 0;
    // Why a piece was refused or the stream could not be finished.
    virtual QString why() const = 0;
};

} // namespace tessaloop
