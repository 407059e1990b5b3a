/*
 * Works out which decoded samples of an MP3 stream to keep, from the Xing/Info tag in the stream's
 * first frame and the encoder delay and padding stored after it. readInfoTag parses the tag
 * through FieldReader, which reads big-endian fields in order and remembers whether any read ran
 * past the bytes taken from the file. looksJoined decides whether the tag's frame count can be
 * believed. samplesFfmpegKeeps combines the two into the first kept sample and a padding range,
 * all counted in sample frames from the start of the tag frame.
 */
#include "decode/sox/EncoderPadding.h"

#include "formats/XingTag.h"

#include "decode/files/FileDescriptor.h"

#include <cstring>

namespace tessaloop::decode {

namespace {

// Only this many bytes from the frame's start are read; a tag whose fields run past them makes the
// reader short, and the tag then counts as absent.
constexpr std::size_t tagReadSize = 256;

// Reads big-endian fields one after the other; a field past the end reads
// as zero and marks the reader as short.
class FieldReader {
public:
    FieldReader(const std::vector<std::uint8_t>& bytes, std::size_t position) : m_bytes(bytes), m_position(position) {}

    // Builds the value most significant byte first: read(3) over bytes 0x12 0x34 0x56 gives
    // 0x123456. The position advances even past the end, so isShort() can tell afterwards.
    std::uint32_t read(std::size_t width)
    {
        std::uint32_t value = 0;
        for (std::size_t index = 0; index < width; ++index)
            value = (value << 8) | byteAt(m_position + index);
        m_position += width;
        return value;
    }
    void skip(std::size_t width) { m_position += width; }
    bool startsWith(const char* text) const
    {
        const std::size_t length = std::strlen(text);
        return m_position + length <= m_bytes.size()
            && std::memcmp(m_bytes.data() + m_position, text, length) == 0;
    }
    // True once any read or skip went beyond the bytes; a field that ends exactly on the last byte
    // is not short.
    bool isShort() const { return m_position > m_bytes.size(); }

private:
    std::uint8_t byteAt(std::size_t position) const { return position < m_bytes.size() ? m_bytes[position] : 0; }

    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_position;
};

struct InfoTag {
    std::int64_t frames = 0;
    std::int64_t declaredSize = 0;
    bool hasEncoderDelays = false;
    int startPadding = 0;
    int endPadding = 0;
};

std::optional<InfoTag> readInfoTag(const std::vector<std::uint8_t>& frame, const MpegFrameHeader& header)
{
    const auto tagOffset = std::size_t(xing::tagOffset(header));
    // A frame shorter than the tag's offset, or one whose bytes there do not open a tag, gives no
    // tag.
    if (frame.size() < tagOffset || !xing::opensTag(std::span(frame).subspan(tagOffset)))
        return std::nullopt;
    FieldReader fields(frame, tagOffset + xing::tagNameBytes);
    InfoTag tag;
    // The flags word says which optional fields follow; an absent field takes no bytes, so the
    // later fields move up.
    const std::uint32_t present = fields.read(4);
    if (present & xing::framesPresent)
        tag.frames = fields.read(4);
    if (present & xing::bytesPresent)
        tag.declaredSize = fields.read(4);
    fields.skip((present & xing::seekTablePresent ? xing::seekTableBytes : 0)
                + (present & xing::qualityPresent ? 4 : 0));
    // Only these encoder names count as carrying delays, and the name is checked before the reader
    // skips past it to the delay field.
    tag.hasEncoderDelays = fields.startsWith("LAME") || fields.startsWith("Lavf") || fields.startsWith("Lavc");
    fields.skip(xing::encoderNameBytes + xing::nameToDelaysBytes);
    // Three bytes hold two 12-bit counts: 0x0243C0 gives startPadding 0x024 = 36 and endPadding
    // 0x3C0 = 960.
    const std::uint32_t delays = fields.read(3);
    tag.startPadding = int(delays >> 12);
    tag.endPadding = int(delays & 0xfff);
    // Checked once at the end: any field past the buffer, however early, discards the whole tag.
    if (fields.isShort())
        return std::nullopt;
    return tag;
}

// FFmpeg trusts the frame count only while the file is no more than a
// sixteenth longer than the size the tag declares: anything longer was
// probably joined from several files.
bool looksJoined(const InfoTag& tag, std::int64_t audioEnd, std::int64_t tagFrameOffset)
{
    const std::int64_t afterHeader = audioEnd - tagFrameOffset - 4;
    if (tag.declaredSize <= 0 || afterHeader <= 0)
        return false;
    const std::int64_t shorter = std::min(afterHeader, tag.declaredSize);
    const std::int64_t difference = std::max(afterHeader, tag.declaredSize) - shorter;
    // With a declared size of 1600, 1800 bytes after the header differ by 200 > 100, so the file
    // counts as joined; 1650 bytes differ by 50 and the count is trusted. A file shorter than
    // declared never counts as joined.
    return afterHeader > tag.declaredSize && difference > shorter >> 4;
}

} // namespace

KeptSamples samplesFfmpegKeeps(int descriptor, std::int64_t audioEnd, const MpegAudioStart& start)
{
    KeptSamples kept;
    // Only layer III is looked at here; other layers keep every sample.
    if (start.header.layer != 3)
        return kept;
    const std::optional<InfoTag> tag = readInfoTag(readAt(descriptor, start.offset, tagReadSize), start.header);
    if (!tag)
        return kept;
    const std::int64_t frameSamples = start.header.samplesPerFrame();
    // A joined file still drops its start, but frames 0 leaves the end padding unset.
    const std::int64_t frames = looksJoined(*tag, audioEnd, start.offset) ? 0 : tag->frames;
    // FFmpeg decodes a tag frame that declares neither count nor size as audio.
    const std::int64_t tagFrameSamples = tag->frames != 0 || tag->declaredSize != 0 ? frameSamples : 0;
    kept.first = tagFrameSamples;
    if (!tag->hasEncoderDelays)
        return kept;
    // With 1152-sample frames and startPadding 576: first = 1152 + 576 + 529 = 2257.
    kept.first += tag->startPadding + mp3DecoderDelay;
    if (frames > 0) {
        // With 100 frames and endPadding 960: paddingBegin = 1152 + 115200 - 960 + 529 = 115921,
        // paddingEnd = 116352; samples after paddingEnd are kept.
        kept.paddingBegin = tagFrameSamples + frames * frameSamples - tag->endPadding + mp3DecoderDelay;
        kept.paddingEnd = tagFrameSamples + frames * frameSamples;
    }
    return kept;
}

} // namespace tessaloop::decode
