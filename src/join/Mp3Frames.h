#pragma once

#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tessaloop {

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

// In the order of the header's two mode bits.
enum class ChannelMode { Stereo, JointStereo, DualChannel, Mono };

// The four bytes that open every MPEG audio frame, read.
struct MpegFrameHeader {
    quint32 word = 0; // the four bytes, big-endian
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 3;
    int bitrateKbps = 0;
    int sampleRate = 0;
    bool padded = false;
    bool crcProtected = false;
    ChannelMode channelMode = ChannelMode::Stereo;

    int frameBytes() const;
    int samplesPerFrame() const;
    int channels() const { return channelMode == ChannelMode::Mono ? 1 : 2; }
    // Layer III only: the side information that follows the header (and
    // its CRC, if any).
    int sideInformationBytes() const;
};

// The header at the start of bytes, if the first four bytes are a valid one.
// Free format (bitrate index 0) counts as invalid: the header does not say
// how long such a frame is.
std::optional<MpegFrameHeader> parseMpegFrameHeader(QByteArrayView bytes);

// The length of a frame, padding included.
int mpegFrameBytes(MpegVersion version, int layer, int bitrateKbps, int sampleRate, bool padded);

// The bitrates a header can name for that version and layer, lowest first.
QList<int> mpegBitrates(MpegVersion version, int layer);
// The header's four-bit index of bitrateKbps; -1 when it has none.
int mpegBitrateIndex(MpegVersion version, int layer, int bitrateKbps);

struct Mp3FrameScan {
    qint64 frameCount = 0;
    qint64 wholeFrameBytes = 0; // from the first byte to the end of the last whole frame
    qint64 totalBytes = 0;
    std::optional<MpegFrameHeader> firstHeader;
    // The walk stopped at a header whose frame runs past the end of the
    // bytes: what a writer leaves when it is stopped in the middle.
    bool endsInCutFrame = false;

    bool endsWithWholeFrame() const { return frameCount > 0 && wholeFrameBytes == totalBytes; }
};

using MpegFrameVisitor = std::function<void(qint64 index, qint64 offset, const MpegFrameHeader& header)>;

// Walks an MPEG audio stream frame by frame from its first byte, calling
// visit for each whole frame. The walk stops at the end, at a frame that
// does not fit in what is left, or at anything that is not a frame of the
// same stream (its version, layer, sample rate and channel count).
Mp3FrameScan scanMp3Frames(QByteArrayView bytes, const MpegFrameVisitor& visit = {});

} // namespace tessaloop
