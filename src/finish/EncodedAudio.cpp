#include "finish/EncodedAudio.h"

namespace tessaloop {

namespace {

constexpr int largestPadding = 0xFFF; // a twelve-bit field

qint64 samplesHeld(const Mp3FrameScan& scan)
{
    return scan.frameCount * scan.firstHeader->samplesPerFrame();
}

} // namespace

EncoderDelays encoderDelaysOf(const Mp3FrameScan& scan, qint64 samplesFed)
{
    return {lameEncoderDelay, int(samplesHeld(scan) - lameEncoderDelay - samplesFed)};
}

QString whyEncodedAudioIsIncomplete(const Mp3FrameScan& scan, qint64 samplesFed)
{
    if (!scan.firstHeader)
        return QStringLiteral("The encoded audio holds no MPEG audio frame.");
    if (scan.firstHeader->layer != 3)
        return QStringLiteral("The encoded audio is not MPEG Layer III.");
    if (scan.endsInCutFrame)
        return QStringLiteral("The encoded audio ends in the middle of a frame: "
                              "its writing was cut off (was the disk full?).");
    if (!scan.endsWithWholeFrame())
        return QStringLiteral("The encoded audio holds bytes that are not MPEG audio after frame %1.")
            .arg(scan.frameCount);
    // LAME ends every stream with at least 576 samples of padding, so that
    // a decoder, which lags by its own delay, still puts out the last one.
    // Fewer means that frames are missing at the end.
    const qint64 missing = lameEncoderDelay + samplesFed + mp3DecoderDelay - samplesHeld(scan);
    if (missing > 0) {
        const qint64 missingMs = (missing * 1000 + scan.firstHeader->sampleRate - 1)
                                 / scan.firstHeader->sampleRate;
        return QStringLiteral("The encoded audio is incomplete: its last %1 ms are missing "
                              "(was the disk full?).")
            .arg(missingMs);
    }
    if (encoderDelaysOf(scan, samplesFed).padding > largestPadding)
        return QStringLiteral("The encoded audio is longer than the audio given to the encoder.");
    return {};
}

} // namespace tessaloop
