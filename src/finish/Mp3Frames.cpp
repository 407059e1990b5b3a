/*
 * Walks frames from the first byte: it parses a header at each offset and advances by that frame's
 * length. Along the way it counts frames and notes a cut last frame or a change of bitrate.
 */
#include "finish/Mp3Frames.h"

namespace tessaloop {

namespace {

bool sameStream(const MpegFrameHeader& first, const MpegFrameHeader& next)
{
    return next.sameStreamAs(first) && next.channels() == first.channels();
}

} // namespace

Mp3FrameScan scanMp3Frames(QByteArrayView bytes, const MpegFrameVisitor& visit)
{
    Mp3FrameScan scan;
    scan.totalBytes = bytes.size();
    qint64 offset = 0;
    for (;;) {
        const auto header = parseMpegFrameHeader(bytes.sliced(offset));
        if (!header || header->isFreeFormat() || (scan.firstHeader && !sameStream(*scan.firstHeader, *header)))
            break;
        // This check comes before the first header is kept, so bytes that hold only a cut frame
        // give no firstHeader and no frames.
        if (header->frameBytes() > scan.totalBytes - offset) {
            scan.endsInCutFrame = true;
            break;
        }
        if (!scan.firstHeader)
            scan.firstHeader = header;
        else if (header->bitrateKbps != scan.firstHeader->bitrateKbps)
            scan.mixedBitrates = true;
        if (visit)
            visit(scan.frameCount, offset, *header);
        ++scan.frameCount;
        offset += header->frameBytes();
    }
    scan.wholeFrameBytes = offset;
    return scan;
}

} // namespace tessaloop
