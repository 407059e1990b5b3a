#pragma once

#include "finish/Mp3Frames.h"
#include "formats/XingTag.h" // mp3DecoderDelay

#include <QString>

namespace tessaloop {

// Samples of silence that sox's encoder (LAME 3.100) puts before the first
// sample it is given. Measured, not taken from LAME's documentation:
// tst_encodedaudio sends a sweep through the real sox and finds it again in
// what FFmpeg decodes.
inline constexpr int lameEncoderDelay = 576;

// The two twelve-bit fields of the LAME extension, in samples per channel.
struct EncoderDelays {
    int delay = 0;   // before the first sample given to the encoder
    int padding = 0; // after the last one, to the end of the last frame
};

// Why the encoded stream cannot be all of the samplesFed samples that the
// encoder was given: no frames, a cut or foreign ending, too few frames for
// the last samples to be decoded, or more than the fields can declare.
// Empty when it can. An encoder whose disk filled up still exits with 0.
QString whyEncodedAudioIsIncomplete(const Mp3FrameScan& scan, qint64 samplesFed);

// The delay and padding of a complete stream of samplesFed samples.
EncoderDelays encoderDelaysOf(const Mp3FrameScan& scan, qint64 samplesFed);

} // namespace tessaloop
