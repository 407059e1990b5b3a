#pragma once

#include "formats/MpegFrameHeader.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tessaloop {

// The shared header parser, over Qt's bytes.
inline std::optional<MpegFrameHeader> parseMpegFrameHeader(QByteArrayView bytes)
{
    return parseMpegFrameHeader(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())));
}

struct Mp3FrameScan {
    qint64 frameCount = 0;
    qint64 wholeFrameBytes = 0; // from the first byte to the end of the last whole frame
    qint64 totalBytes = 0;
    std::optional<MpegFrameHeader> firstHeader;
    // The walk stopped at a header whose frame runs past the end of the
    // bytes: what a writer leaves when it is stopped in the middle.
    bool endsInCutFrame = false;
    // Some whole frame has a bitrate other than the first one's.
    bool mixedBitrates = false;

    bool endsWithWholeFrame() const { return frameCount > 0 && wholeFrameBytes == totalBytes; }
};

using MpegFrameVisitor = std::function<void(qint64 index, qint64 offset, const MpegFrameHeader& header)>;

// Walks an MPEG audio stream frame by frame from its first byte, calling
// visit for each whole frame. The walk stops at the end, at a frame that
// does not fit in what is left, or at anything that is not a frame of the
// same stream (its version, layer, sample rate and channel count). A
// free-format frame ends it too: its header does not say how long it is.
Mp3FrameScan scanMp3Frames(QByteArrayView bytes, const MpegFrameVisitor& visit = {});

} // namespace tessaloop
