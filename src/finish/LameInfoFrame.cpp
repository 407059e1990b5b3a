#include "finish/LameInfoFrame.h"

#include "formats/XingTag.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace tessaloop {

namespace {

// From "Info" to the tag's own CRC: the Xing part (120 bytes) and the LAME
// extension (36 bytes).
constexpr int infoTagBytes = 156;
constexpr int seekTableEntries = int(xing::seekTableBytes);
constexpr quint32 framesBytesSeekTableAndQuality
    = xing::framesPresent | xing::bytesPresent | xing::seekTablePresent | xing::qualityPresent;
// LAME's quality figure, 100 - 10 * VBR quality - quality, at its defaults
// (4 and 3), which sox keeps.
constexpr quint32 lameDefaultQualityFigure = 57;
constexpr char encoderVersion[] = "LAME3.100"; // the encoder sox uses
static_assert(sizeof encoderVersion - 1 == xing::encoderNameBytes);
// The encoding method, in the low four bits; revision 0 above.
constexpr int constantBitrateMethod = 1;
constexpr int averageBitrateMethod = 2;
constexpr int lameAthType = 4;
constexpr int nsPsyTuneFlag = 0x10; // LAME 3.100 always tunes with it
constexpr int safeJointStereoFlag = 0x20;

struct BitrateLowpass {
    int bitrateKbps;
    int lowpassHz;
};

// LAME 3.100's lowpass for a constant bitrate: the row of the nearest bitrate.
constexpr std::array<BitrateLowpass, 17> lameLowpassTable{{
    {8, 2000}, {16, 3700}, {24, 3900}, {32, 5500}, {40, 7000}, {48, 7500},
    {56, 10000}, {64, 11000}, {80, 13500}, {96, 15100}, {112, 15600}, {128, 17000},
    {160, 17500}, {192, 18600}, {224, 19400}, {256, 19700}, {320, 20500},
}};

// Table k holds the CRC of each byte followed by k zero bytes, so that the
// CRC takes eight bytes a step: the audio of an hour in milliseconds.
using Crc16Tables = std::array<std::array<quint16, 256>, 8>;

constexpr Crc16Tables makeCrc16Tables()
{
    Crc16Tables tables{};
    for (std::size_t value = 0; value < 256; ++value) {
        quint16 crc = quint16(value);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1); // 0x8005 reflected
        tables[0][value] = crc;
    }
    for (std::size_t zeros = 1; zeros < tables.size(); ++zeros) {
        for (std::size_t value = 0; value < 256; ++value) {
            const quint16 shorter = tables[zeros - 1][value];
            tables[zeros][value] = quint16((shorter >> 8) ^ tables[0][shorter & 0xFF]);
        }
    }
    return tables;
}

constexpr Crc16Tables crc16Tables = makeCrc16Tables();

class BigEndianBytes {
public:
    void append(QByteArrayView bytes) { m_bytes.append(bytes); }
    void zeros(int count) { m_bytes.append(count, '\0'); }
    void u8(quint32 value) { m_bytes.append(char(value & 0xFF)); }
    void u16(quint32 value)
    {
        u8(value >> 8);
        u8(value);
    }
    void u32(quint32 value)
    {
        u16(value >> 16);
        u16(value);
    }
    QByteArray& bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The Xing fields hold 32 bits; a reader takes 0 for "not known" and falls
// back on the stream itself.
quint32 countOrZero(qint64 count)
{
    return count <= std::numeric_limits<quint32>::max() ? quint32(count) : 0;
}

MpegFrameHeader infoFrameHeader(const MpegFrameHeader& audioHeader)
{
    // Like LAME's: the audio's version, sample rate, private bit and
    // fourth byte (mode, copyright, original, emphasis); no padding. Without
    // a CRC, which this frame does not carry.
    const int bitrateKbps = infoFrameBitrate(audioHeader);
    const quint32 bitrateIndex = quint32(mpegBitrateIndex(audioHeader.version, 3, bitrateKbps));
    MpegFrameHeader header = audioHeader;
    header.word = (audioHeader.word & ~0xF200u) | (1u << 16) | (bitrateIndex << 12);
    header.bitrateKbps = bitrateKbps;
    header.padded = false;
    header.crcProtected = false;
    return header;
}

// Entry i: where the frame at i per cent of the frames starts, in 256ths of
// the stream's bytes (the Info frame and the audio). FFmpeg adds that to
// the end of the Info frame, so the offsets count from the first audio
// frame. (LAME's own entries point one frame further.)
std::array<quint8, seekTableEntries> seekTable(QByteArrayView audio, qint64 frameCount,
                                                qint64 streamBytes)
{
    std::array<quint8, seekTableEntries> table{};
    int entry = 0;
    scanMp3Frames(audio, [&](qint64 index, qint64 offset, const MpegFrameHeader&) {
        while (entry < seekTableEntries && entry * frameCount / seekTableEntries == index)
            table[std::size_t(entry++)] = quint8(std::min<qint64>(255, offset * 256 / streamBytes));
    });
    return table;
}

int lameStereoMode(ChannelMode mode)
{
    switch (mode) {
    case ChannelMode::Mono: return 0;
    case ChannelMode::Stereo: return 1;
    case ChannelMode::DualChannel: return 2;
    case ChannelMode::JointStereo: return 3;
    }
    return 7;
}

int lameSourceRateCode(int sampleRate)
{
    if (sampleRate <= 32000)
        return 0;
    if (sampleRate < 48000)
        return 1;
    return sampleRate == 48000 ? 2 : 3;
}

// Noise shaping, stereo mode, whether LAME thought the settings unusual
// (it does for rates of 32000 Hz and below) and the source's rate.
quint32 lameMiscellany(const MpegFrameHeader& header, const LameCbrSettings& settings)
{
    const bool unusualSettings = header.sampleRate <= 32000;
    return quint32(settings.noiseShaping | lameStereoMode(header.channelMode) << 2
                   | int(unusualSettings) << 5 | lameSourceRateCode(header.sampleRate) << 6);
}

// "Info" tells a reader that every frame has the first frame's bitrate, and
// some (exiftool, eyeD3) then take the length from the file's size and that
// bitrate. Where that is not so, not even for the Info frame itself, "Xing"
// sends them to the frame count.
bool oneBitrate(const MpegFrameHeader& infoHeader, const Mp3FrameScan& scan)
{
    return !scan.mixedBitrates && infoHeader.bitrateKbps == scan.firstHeader->bitrateKbps;
}

// A "Xing" tag whose encoder section says CBR contradicts itself, and
// MediaInfo then reads no length or bitrate at all. Average bitrate is what
// such a file is: frames of more than one bitrate around the one chosen,
// which the section's bitrate byte holds as the average it means for ABR.
// MediaInfo, exiftool, eyeD3, mutagen and FFmpeg all read the length of
// such a file from the frame count; unknown (0) or VBR would do that too,
// but drop the bitrate from MediaInfo's encoder settings or claim a VBR
// quality that was never used.
int encodingMethod(bool oneBitrate)
{
    return oneBitrate ? constantBitrateMethod : averageBitrateMethod;
}

void appendXingPart(BigEndianBytes& frame, QByteArrayView audio, const Mp3FrameScan& scan, bool oneBitrate,
                    qint64 streamBytes)
{
    frame.append(oneBitrate ? "Info" : "Xing");
    frame.u32(framesBytesSeekTableAndQuality);
    frame.u32(countOrZero(scan.frameCount));
    frame.u32(countOrZero(streamBytes));
    for (const quint8 entry : seekTable(audio, scan.frameCount, streamBytes))
        frame.u8(entry);
    frame.u32(lameDefaultQualityFigure);
}

void appendLameExtension(BigEndianBytes& frame, QByteArrayView audio, const MpegFrameHeader& header,
                         bool oneBitrate, const EncoderDelays& delays, qint64 streamBytes)
{
    const LameCbrSettings settings = lameCbrSettings(header.bitrateKbps);
    frame.append(encoderVersion);
    frame.u8(quint32(encodingMethod(oneBitrate)));
    frame.u8(quint32((settings.lowpassHz + 50) / 100));
    frame.zeros(4 + 2 + 2); // ReplayGain: peak, radio, audiophile
    frame.u8(quint32(lameAthType | nsPsyTuneFlag | (settings.safeJointStereo ? safeJointStereoFlag : 0)));
    frame.u8(quint32(std::min(header.bitrateKbps, 255)));
    frame.u8(quint32(delays.delay >> 4));
    frame.u8(quint32((delays.delay & 0xF) << 4 | delays.padding >> 8));
    frame.u8(quint32(delays.padding));
    frame.u8(lameMiscellany(header, settings));
    frame.u8(0); // MP3 gain
    // Surround info 0; preset: LAME applies its preset for the bitrate and
    // writes the bitrate as its number.
    frame.u16(quint32(header.bitrateKbps));
    frame.u32(countOrZero(streamBytes));
    frame.u16(lameCrc16(audio));
    frame.u16(lameCrc16(frame.bytes()));
}

} // namespace

quint16 lameCrc16(QByteArrayView bytes, quint16 crc)
{
    const auto& t = crc16Tables;
    const auto* byte = reinterpret_cast<const quint8*>(bytes.data());
    qsizetype left = bytes.size();
    for (; left >= 8; left -= 8, byte += 8) {
        crc ^= quint16(byte[0] | byte[1] << 8);
        crc = t[7][crc & 0xFF] ^ t[6][crc >> 8] ^ t[5][byte[2]] ^ t[4][byte[3]] ^ t[3][byte[4]] ^ t[2][byte[5]]
              ^ t[1][byte[6]] ^ t[0][byte[7]];
    }
    for (; left > 0; --left, ++byte)
        crc = quint16((crc >> 8) ^ t[0][(crc ^ *byte) & 0xFF]);
    return crc;
}

LameCbrSettings lameCbrSettings(int bitrateKbps)
{
    const auto nearest = std::min_element(lameLowpassTable.begin(), lameLowpassTable.end(),
                                          [bitrateKbps](const BitrateLowpass& a, const BitrateLowpass& b) {
                                              return std::abs(a.bitrateKbps - bitrateKbps)
                                                     < std::abs(b.bitrateKbps - bitrateKbps);
                                          });
    // LAME's preset table: finer noise shaping up to 160 kbps, safe joint
    // stereo from 160 kbps.
    return {nearest->lowpassHz, bitrateKbps <= 160 ? 2 : 1, bitrateKbps >= 160};
}

int infoFrameBitrate(const MpegFrameHeader& audioHeader)
{
    const int neededBytes = xing::tagOffset(audioHeader) + infoTagBytes;
    const auto fits = [&](int bitrateKbps) {
        return mpegFrameBytes(audioHeader.version, 3, bitrateKbps, audioHeader.sampleRate, false) >= neededBytes;
    };
    if (fits(audioHeader.bitrateKbps))
        return audioHeader.bitrateKbps;
    // LAME leaves the Info frame out where it does not fit: at 48000 Hz,
    // MPEG-1 frames below 64 kbps are smaller than 4 + 32 + 156 bytes. We
    // take the lowest bitrate that fits instead (its tag then marked as of
    // a stream of varying bitrate); readers take the counts from the tag,
    // and a player that does not read it plays one frame of silence either
    // way.
    const auto bitrates = mpegBitrates(audioHeader.version, 3);
    return *std::find_if(bitrates.begin(), bitrates.end(), fits);
}

QByteArray lameInfoFrame(QByteArrayView audio, const Mp3FrameScan& scan, const EncoderDelays& delays)
{
    const MpegFrameHeader audioHeader = *scan.firstHeader;
    const MpegFrameHeader header = infoFrameHeader(audioHeader);
    const qint64 streamBytes = header.frameBytes() + audio.size();

    BigEndianBytes frame;
    frame.u32(header.word);
    frame.zeros(header.sideInformationBytes()); // all zero: no audio data in this frame
    const bool ofOneBitrate = oneBitrate(header, scan);
    appendXingPart(frame, audio, scan, ofOneBitrate, streamBytes);
    appendLameExtension(frame, audio, audioHeader, ofOneBitrate, delays, streamBytes);
    frame.zeros(header.frameBytes() - int(frame.bytes().size()));
    return frame.bytes();
}

} // namespace tessaloop
