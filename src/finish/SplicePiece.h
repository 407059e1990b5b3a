#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace tessaloop {

// Frames [first, end) of the whole stream: the frames that one encode of
// the whole would make, counted from its first.
struct FrameRange {
    qint64 first = 0;
    qint64 end = 0;

    bool isEmpty() const { return end <= first; }
    bool contains(qint64 frame) const { return frame >= first && frame < end; }
};

// One piece of the whole stream as its own encoder wrote it, for the
// splice. Its encoder was given the whole stream's audio from a frame
// boundary of the whole, so that its frames line up one for one with those
// of one encode of the whole.
struct SplicePiece {
    // Its frames, as sox writes them: Layer III, without an Info frame.
    QByteArrayView frames;
    // The whole stream's index of its first frame.
    qint64 firstFrame = 0;
    // Where it may take over from the piece before it (not read for the
    // first piece): frames it encoded after enough of a lead-in, which the
    // piece before encoded far enough from its own end.
    FrameRange takeOver;
    // The first frame at which the piece after it may take over; none for
    // the last piece.
    std::optional<qint64> handOverFrom;
};

} // namespace tessaloop
