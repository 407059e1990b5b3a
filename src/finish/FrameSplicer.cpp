/*
 * Builds one MP3 stream on a QIODevice from overlapping pieces of frames, moving from the output's
 * frames to each new piece's frames at a frame where the piece's bit reservoir can be carried
 * over. Each add reads a piece with findReservoirFault and picks a take-over frame through
 * examine. takeOver then copies the piece's reservoir bytes into the output's held frames, writes
 * what can no longer change and holds the rest. Held bytes, the reservoir state and m_handOverFrom
 * carry over from one add to the next; finish writes what is still held.
 */
#include "finish/FrameSplicer.h"

#include "finish/Mp3Frames.h"

#include <QIODevice>

#include <algorithm>
#include <span>

namespace tessaloop {

// A piece as read: frames holds each frame that fit, with its offset into bytes and the reservoir
// before it counted from the piece's own start. Frame numbers are the stream's, and firstFrame is
// the piece's first.
struct FrameSplicer::ReadPiece {
    QByteArrayView bytes;
    qint64 firstFrame = 0;
    QList<Frame> frames;
    MpegFrameHeader header;

    bool has(qint64 frame) const { return frame >= firstFrame && frame - firstFrame < frames.size(); }
    const Frame& at(qint64 frame) const { return frames[frame - firstFrame]; }
    qint64 endFrame() const { return firstFrame + frames.size(); }
    // One past the last frame gives the piece's byte size, so offsetOf(endFrame()) ends a slice at
    // the piece's end.
    qint64 offsetOf(qint64 frame) const { return frame < endFrame() ? at(frame).offset : bytes.size(); }
};

namespace {

// A step that holds only a reason, its result left at the default.
SpliceStep refused(const QString& why)
{
    SpliceStep step;
    step.why = why;
    return step;
}

SpliceStep spliced(TakeOverFrame at, int reservoirBytes)
{
    SpliceStep step;
    step.result = SpliceStep::Result::Spliced;
    step.frame = at.frame;
    step.identical = at.identical;
    step.reservoirBytes = reservoirBytes;
    return step;
}

std::span<const FrameSplicer::Frame> framesBefore(const QList<FrameSplicer::Frame>& frames, qsizetype count)
{
    // The first count frames, which areaByteOffsets walks without copying them.
    return std::span(frames.constData(), std::size_t(count));
}

// Where, in their bytes, main data area bytes [from, to) of frames lie (the
// frames' areas taken one after another, as BitReservoir counts them).
// Reservoirs lie in the last few frames: the walk goes back from the end.
QList<qint64> areaByteOffsets(std::span<const FrameSplicer::Frame> frames, qint64 from, qint64 to)
{
    // Example: the second of two frames has 400-byte areas, starts at byte 418 and has its area 36
    // bytes in. Area bytes [700, 800) lie at 300..399 of its area, so at offsets 754..853. Its
    // area starts at 400, which is not after 700, so the walk stops there.
    QList<qint64> offsets;
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        const qint64 areaStart = frame->before.areaEnd();
        const qint64 first = std::max(from, areaStart);
        const qint64 last = std::min(to, areaStart + frame->mainData.areaBytes);
        for (qint64 at = last - 1; at >= first; --at)
            offsets.prepend(frame->offset + frame->mainData.areaOffset + (at - areaStart));
        if (areaStart <= from)
            break;
    }
    return offsets;
}

bool sameStream(const MpegFrameHeader& first, const MpegFrameHeader& next)
{
    // Pieces join only if their first headers match as a stream and also in channel count.
    return next.sameStreamAs(first) && next.channels() == first.channels();
}

} // namespace

FrameSplicer::FrameSplicer(QIODevice& output) : m_output(output) {}

std::optional<FrameSplicer::ReadPiece> FrameSplicer::read(const SplicePiece& piece, QString* why) const
{
    ReadPiece read{piece.frames, piece.firstFrame, {}, {}};
    const auto keep = [&](qint64, qint64 offset, int bytes, const Layer3MainData& mainData,
                          const BitReservoir& before) { read.frames.append({offset, bytes, mainData, before}); };
    // The piece is checked as a stream of its own, so each Frame's before counts from the piece's
    // first frame, not from the output's first frame.
    const auto fault = findReservoirFault(piece.frames, keep);
    if (fault) {
        *why = QStringLiteral("Frame %1 of the piece from frame %2 cannot be taken: %3.")
                   .arg(fault->frame)
                   .arg(piece.firstFrame)
                   .arg(fault->why);
        return std::nullopt;
    }
    if (read.frames.isEmpty()) {
        *why = QStringLiteral("The piece from frame %1 holds no frames.").arg(piece.firstFrame);
        return std::nullopt;
    }
    // frames is not empty here, so the piece begins with a header that parses.
    read.header = *parseMpegFrameHeader(piece.frames);
    if (m_streamHeader && !sameStream(*m_streamHeader, read.header)) {
        *why = QStringLiteral("The piece from frame %1 is not of the same stream as the pieces before it.")
                   .arg(piece.firstFrame);
        return std::nullopt;
    }
    return read;
}

BitReservoir FrameSplicer::reservoirBefore(qint64 frame) const
{
    // Held frames carry their own reservoir. At m_endFrame, one past the output's last frame, it
    // is the reservoir after all output frames. Callers ask only from m_heldFirst on, since frames
    // before it are written and kept nowhere.
    return frame < m_endFrame ? m_heldFrames[frame - m_heldFirst].before : m_reservoir;
}

// The output keeps its frames before frame and takes the piece's from there
// on. The piece's reservoir for that frame must fit after the main data of
// the output's frames before it, in bytes still held.
TakeOverFrame FrameSplicer::examine(const ReadPiece& piece, qint64 frame) const
{
    TakeOverFrame result{frame};
    if (!piece.has(frame) || frame < m_heldFirst || frame > m_endFrame)
        return result;
    const Frame& incoming = piece.at(frame);
    const BitReservoir before = reservoirBefore(frame);
    const qint64 heldAreaStart = m_heldFrames.isEmpty() ? m_reservoir.areaEnd() : m_heldFrames.first().before.areaEnd();
    // Besides fitting after the output's main data, the reservoir must start no earlier than the
    // first held frame's area, because bytes before it are already written and cannot take the
    // piece's reservoir.
    result.fits = before.fits(incoming.mainData)
                  && before.areaEnd() - incoming.mainData.mainDataBegin >= heldAreaStart;
    if (result.fits && frame < m_endFrame) {
        const Frame& held = m_heldFrames[frame - m_heldFirst];
        // Identical means the held frame's bytes equal the piece's; add takes such a frame over
        // any frame that only fits.
        result.identical = QByteArrayView(m_held).sliced(held.offset, held.bytes)
                           == piece.bytes.sliced(incoming.offset, incoming.bytes);
    }
    return result;
}

QList<TakeOverFrame> FrameSplicer::takeOverFrames(const SplicePiece& piece, FrameRange range) const
{
    QString why;
    const auto read = this->read(piece, &why);
    QList<TakeOverFrame> frames;
    // An unreadable piece gives an empty list, and its reason is dropped.
    for (qint64 frame = range.first; read && frame < range.end; ++frame)
        frames.append(examine(*read, frame));
    return frames;
}

SpliceStep FrameSplicer::add(const SplicePiece& piece)
{
    // After a failed write the output is incomplete, so every later piece is refused with that
    // write's reason.
    if (!m_writeFailure.isEmpty())
        return refused(m_writeFailure);
    QString why;
    const auto read = this->read(piece, &why);
    if (!read)
        return refused(why);
    if (!m_started) {
        // The first piece starts the output with nothing held and an empty reservoir, so its first
        // frame's main data must begin in that frame, as findReservoirFault already required. If
        // the take-over is refused, m_started stays false and the next piece sets these values
        // again.
        m_heldFirst = m_endFrame = piece.firstFrame;
        return takeOver(*read, {piece.firstFrame, true, false}, piece.handOverFrom);
    }
    // A piece given no handOverFrom is the last one, and finish also clears this, so no piece may
    // follow either.
    if (!m_handOverFrom)
        return refused(QStringLiteral("The piece from frame %1 comes after the last piece.").arg(piece.firstFrame));
    if (piece.takeOver.isEmpty() || piece.takeOver.first < *m_handOverFrom)
        return refused(QStringLiteral("The piece from frame %1 would take over at frames %2 to %3, "
                                      "but the piece before it hands over from frame %4 only.")
                           .arg(piece.firstFrame)
                           .arg(piece.takeOver.first)
                           .arg(piece.takeOver.end - 1)
                           .arg(*m_handOverFrom));

    std::optional<TakeOverFrame> firstFit;
    for (qint64 frame = piece.takeOver.first; frame < piece.takeOver.end; ++frame) {
        const TakeOverFrame candidate = examine(*read, frame);
        // An identical frame is taken at once, even after a frame that only fits; otherwise the
        // earliest frame that fits is used.
        if (candidate.identical)
            return takeOver(*read, candidate, piece.handOverFrom);
        if (candidate.fits && !firstFit)
            firstFit = candidate;
    }
    if (firstFit)
        return takeOver(*read, *firstFit, piece.handOverFrom);
    SpliceStep noFit;
    noFit.result = SpliceStep::Result::NoFrameFits;
    return noFit;
}

// A reservoir reaches back at most largestMainDataBegin bytes of main data
// areas before its frame: the frames from there up to the frame where the
// next piece may take over are held, and all after them.
qint64 FrameSplicer::holdFrom(const ReadPiece& piece, qint64 frame, std::optional<qint64> handOverFrom) const
{
    // For the last piece, which has no handOverFrom, nothing is held: all its frames are written.
    if (!handOverFrom)
        return piece.endFrame();
    qint64 first = std::clamp(*handOverFrom, m_heldFirst, piece.endFrame());
    // Starting from handOverFrom, clamped into the held frames and the piece, earlier frames are
    // added until their areas reach largestMainDataBegin bytes or the held start is met. Frames
    // before frame come from the output, the rest from the piece. With 400-byte areas,
    // handOverFrom 50 and a limit above 400 and at most 800, frames 49 and 48 are added and 48 is
    // returned.
    for (int reach = 0; first > m_heldFirst && reach < largestMainDataBegin;) {
        --first;
        reach += first < frame ? m_heldFrames[first - m_heldFirst].mainData.areaBytes
                               : piece.at(first).mainData.areaBytes;
    }
    return first;
}

SpliceStep FrameSplicer::takeOver(const ReadPiece& piece, TakeOverFrame at, std::optional<qint64> handOverFrom)
{
    const qint64 frame = at.frame;
    const qsizetype heldKept = frame - m_heldFirst;
    const Frame& incoming = piece.at(frame);
    // The incoming frame's main data starts this many bytes back along the areas before it; those
    // bytes are copied from the piece's frames into the output's frames.
    const int reservoirBytes = incoming.mainData.mainDataBegin;
    BitReservoir reservoir = reservoirBefore(frame);

    // Which held bytes take which bytes of the piece's reservoir.
    const QList<qint64> into = areaByteOffsets(framesBefore(m_heldFrames, heldKept),
                                               reservoir.areaEnd() - reservoirBytes, reservoir.areaEnd());
    const QList<qint64> from = areaByteOffsets(framesBefore(piece.frames, frame - piece.firstFrame),
                                               incoming.before.areaEnd() - reservoirBytes,
                                               incoming.before.areaEnd());
    // Fewer offsets mean the frames before the take-over do not reach back far enough to hold the
    // reservoir.
    if (into.size() != reservoirBytes || from.size() != reservoirBytes)
        return refused(QStringLiteral("The reservoir of frame %1 is not where it was found to fit.").arg(frame));

    // The piece's frames along the output's main data areas, checked before
    // anything is changed; those to be held kept with the reservoir before each.
    const qint64 holdFrom = this->holdFrom(piece, frame, handOverFrom);
    // Piece frames from pieceHeldFrom on are held. Their heldAfter offsets count from the first of
    // them, and writeAndHold moves them behind the held bytes it keeps.
    const qint64 pieceHeldFrom = std::max(holdFrom, frame);
    QList<Frame> heldAfter;
    for (qint64 index = frame; index < piece.endFrame(); ++index) {
        const Frame& next = piece.at(index);
        if (index >= pieceHeldFrom)
            heldAfter.append({next.offset - piece.offsetOf(pieceHeldFrom), next.bytes, next.mainData, reservoir});
        // Every piece frame from frame on is laid along the output's areas; a fault refuses the
        // piece before m_held or the output changes.
        if (auto fault = reservoir.add(next.mainData))
            return refused(QStringLiteral("Frame %1 would not fit after the splice: %2.").arg(index).arg(*fault));
    }

    // These bytes lie after the output's last main data, as fits required, so no kept frame's main
    // data is overwritten.
    for (qsizetype byte = 0; byte < reservoirBytes; ++byte)
        m_held[into[byte]] = piece.bytes[from[byte]];
    if (!writeAndHold(piece, frame, holdFrom, heldAfter))
        return refused(m_writeFailure);
    // These change only after the writes succeed.
    m_endFrame = piece.endFrame();
    m_reservoir = reservoir;
    m_handOverFrom = handOverFrom;
    if (!m_streamHeader)
        m_streamHeader = piece.header;
    m_started = true;
    return spliced(at, reservoirBytes);
}

// The held frames before frame, then the piece's from frame: those before
// holdFrom are written, the others held.
bool FrameSplicer::writeAndHold(const ReadPiece& piece, qint64 frame, qint64 holdFrom, QList<Frame> heldAfter)
{
    const qsizetype heldKept = frame - m_heldFirst;
    // If holdFrom is before frame, held frames from holdFrom stay held and no piece frame is
    // written. Otherwise all kept held frames are written, followed by the piece's frames up to
    // holdFrom.
    const qsizetype heldWritten = std::min(holdFrom, frame) - m_heldFirst;
    // Held frames from frame on are dropped, because the piece's frames replace them.
    const qint64 heldEnd = heldKept < m_heldFrames.size() ? m_heldFrames[heldKept].offset : m_held.size();
    const qint64 heldWrittenEnd = heldWritten < heldKept ? m_heldFrames[heldWritten].offset : heldEnd;
    const qint64 pieceFrom = piece.offsetOf(frame);
    const qint64 pieceHeldFrom = piece.offsetOf(std::max(holdFrom, frame));
    if (!write(QByteArrayView(m_held).first(heldWrittenEnd))
        || !write(piece.bytes.sliced(pieceFrom, pieceHeldFrom - pieceFrom)))
        return false;

    // The new held bytes are the kept held frames that were not written plus the piece from
    // pieceHeldFrom on, with every Frame offset rebased to them.
    QByteArray held = m_held.sliced(heldWrittenEnd, heldEnd - heldWrittenEnd);
    QList<Frame> heldFrames = m_heldFrames.sliced(heldWritten, heldKept - heldWritten);
    for (Frame& kept : heldFrames)
        kept.offset -= heldWrittenEnd;
    for (Frame& next : heldAfter)
        next.offset += held.size();
    held.append(piece.bytes.sliced(pieceHeldFrom));
    heldFrames.append(heldAfter);
    m_held = held;
    m_heldFrames = heldFrames;
    m_heldFirst = holdFrom;
    return true;
}

bool FrameSplicer::write(QByteArrayView bytes)
{
    // An empty slice writes nothing. A short write counts as a failure, and its reason is kept for
    // every later add and finish.
    if (bytes.isEmpty() || m_output.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    m_writeFailure = QStringLiteral("Cannot write the spliced frames: %1.").arg(m_output.errorString());
    return false;
}

bool FrameSplicer::finish()
{
    // After this nothing is held, and with m_handOverFrom cleared any further add is refused as
    // coming after the last piece. A second call writes nothing and returns true unless a write
    // has failed.
    if (m_writeFailure.isEmpty() && write(m_held)) {
        m_held.clear();
        m_heldFrames.clear();
        m_heldFirst = m_endFrame;
        m_handOverFrom.reset();
    }
    return m_writeFailure.isEmpty();
}

} // namespace tessaloop
