#pragma once

#include "finish/EncodedAudio.h"
#include "finish/Mp3Frames.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tessaloop {

// LAME's CRC-16 (polynomial 0x8005, reflected, from 0: CRC-16/ARC),
// continued from crc.
quint16 lameCrc16(QByteArrayView bytes, quint16 crc = 0);

// What LAME 3.100 chooses for itself when, as sox does, it is given a
// constant bitrate and nothing else: default quality, joint stereo, no
// resampling, no ReplayGain analysis. Stereo.
struct LameCbrSettings {
    int lowpassHz = 0;
    int noiseShaping = 0;
    bool safeJointStereo = false;
};
LameCbrSettings lameCbrSettings(int bitrateKbps);

// The bitrate of the Info frame before frames with audioHeader.
int infoFrameBitrate(const MpegFrameHeader& audioHeader);

// The Info frame that LAME puts before a constant-bitrate stream: to a
// player that does not read it, one frame of silence; to one that does, the
// count of audio frames and bytes, a seek table, and the encoder delay and
// padding, so that it plays exactly the audio that was encoded. audio is the
// whole stream of Layer III frames that scan walked, without an Info frame.
// The tag is marked "Xing" instead of "Info" when the frames, this one
// included, are not all of one bitrate.
QByteArray lameInfoFrame(QByteArrayView audio, const Mp3FrameScan& scan, const EncoderDelays& delays);

} // namespace tessaloop
