#pragma once

#include "finish/Layer3MainData.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace tessaloop {

// The main data of a stream's Layer III frames, laid out frame by frame
// along their main data areas, as a decoder takes them: each frame's main
// data begins within the areas of the frames before it (or its own), at or
// after the end of the main data before it, and ends within its own frame.
// A decoder keeps only what follows the last main data it read, so a frame
// that breaks this decodes to garbage, and so may the frames that follow.
// A copyable value: the state after any frame can be kept and taken up again.
class BitReservoir {
public:
    // Takes the next frame, or says why its main data does not fit there
    // (and then takes nothing).
    std::optional<QString> add(const Layer3MainData& frame);

    qint64 frames() const { return m_frames; }
    // Bytes of main data area in the frames taken: where the next frame's
    // own area begins.
    qint64 areaEnd() const { return m_areaEnd; }
    // Where, along the areas, the main data taken so far ends.
    qint64 mainDataEnd() const { return m_mainDataEnd; }
    // Whether frame's main data could follow the frames taken so far.
    bool fits(const Layer3MainData& frame) const { return !whyNotFits(frame); }

private:
    std::optional<QString> whyNotFits(const Layer3MainData& frame) const;

    qint64 m_frames = 0;
    qint64 m_areaEnd = 0;
    qint64 m_mainDataEnd = 0;
    qint64 m_lastFrameWithMainData = -1;
};

struct ReservoirFault {
    qint64 frame = 0; // its index in the stream, from 0
    QString why;
};

// A frame that fits: its index, where it starts in the stream's bytes and
// its length, its main data, and the reservoir before it.
using ReservoirVisitor = std::function<void(qint64 index, qint64 offset, int frameBytes, const Layer3MainData& mainData,
                                            const BitReservoir& before)>;

// Checks the main data of every frame in a stream of Layer III frames of one
// stream, as the encoder wrote them or spliced: the first frame that breaks
// the layout above, or that is not a whole frame of the stream (bytes cut
// short, or not a frame), and why. None when all fit.
// The stream is taken without an Info frame, as sox writes it and the
// finishing receives it: an Info frame in front reads as a frame without
// main data, whose area (the tag) a frame after it could use unnoticed.
// visit, if given, sees each frame that fits, up to the fault.
std::optional<ReservoirFault> findReservoirFault(QByteArrayView frames, const ReservoirVisitor& visit = {});

} // namespace tessaloop
