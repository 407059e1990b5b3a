/*
 * Lays the main data of Layer III frames along their main data areas and rejects any frame whose
 * main data would start before the stream, overlap earlier main data or run past its own frame.
 * findReservoirFault gives each scanned frame to one BitReservoir in stream order, stops at the
 * first that does not fit, and then checks that the bytes end on a whole frame.
 */
#include "finish/BitReservoir.h"

#include "finish/Mp3Frames.h"

namespace tessaloop {

std::optional<QString> BitReservoir::whyNotFits(const Layer3MainData& frame) const
{
    // Example: with areaEnd 1000, mainDataBegin 300 and 500 bytes of main data, the data spans 700
    // to 1200; it fits if 700 is at least mainDataEnd and 1200 is at most 1000 plus the frame's
    // areaBytes.
    const qint64 begin = m_areaEnd - frame.mainDataBegin;
    const qint64 end = begin + frame.mainDataBytes;
    if (begin < 0)
        return QStringLiteral("its main data begins %1 bytes before the stream's first main data byte")
            .arg(-begin);
    if (begin < m_mainDataEnd)
        return QStringLiteral("its main data begins %1 bytes inside the main data of frame %2")
            .arg(m_mainDataEnd - begin)
            .arg(m_lastFrameWithMainData);
    if (end > m_areaEnd + frame.areaBytes)
        return QStringLiteral("its main data runs %1 bytes past the end of its frame")
            .arg(end - m_areaEnd - frame.areaBytes);
    return std::nullopt;
}

std::optional<QString> BitReservoir::add(const Layer3MainData& frame)
{
    if (auto why = whyNotFits(frame))
        return why;
    // A frame without main data leaves mainDataEnd and the frame named in overlap messages as they
    // were.
    if (frame.mainDataBytes > 0) {
        m_mainDataEnd = m_areaEnd - frame.mainDataBegin + frame.mainDataBytes;
        m_lastFrameWithMainData = m_frames;
    }
    m_areaEnd += frame.areaBytes;
    ++m_frames;
    return std::nullopt;
}

std::optional<ReservoirFault> findReservoirFault(QByteArrayView frames, const ReservoirVisitor& visit)
{
    if (frames.isEmpty())
        return std::nullopt;
    BitReservoir reservoir;
    std::optional<ReservoirFault> fault;
    const Mp3FrameScan scan = scanMp3Frames(frames, [&](qint64 index, qint64 offset, const MpegFrameHeader& header) {
        // After a fault the scan keeps going, but later frames are ignored.
        if (fault)
            return;
        const auto mainData = readLayer3MainData(frames.sliced(offset, header.frameBytes()));
        if (!mainData) {
            fault = ReservoirFault{index, QStringLiteral("it is not a Layer III frame")};
            return;
        }
        // Copied before add, because visit is given the reservoir as it was before this frame.
        const BitReservoir before = reservoir;
        if (auto why = reservoir.add(*mainData))
            fault = ReservoirFault{index, *why};
        else if (visit)
            visit(index, offset, header.frameBytes(), *mainData, before);
    });
    if (fault)
        return fault;
    // Only once every frame fits are bytes left after the last frame reported, at the index of the
    // frame that would follow.
    if (!scan.endsWithWholeFrame())
        return ReservoirFault{scan.frameCount, scan.endsInCutFrame
                                                   ? QStringLiteral("it is cut short")
                                                   : QStringLiteral("it is not a frame of the stream")};
    return std::nullopt;
}

} // namespace tessaloop
