#include "decode/tags/CompressedFrames.h"

#include "decode/tags/Id3FrameHeader.h"

#include <taglib/id3v2extendedheader.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>

#include <zlib.h>

#include <algorithm>

namespace tessaloop::decode {

namespace {

// The size of a tag's header, and of a frame's in versions 3 and 4.
constexpr std::size_t headerSize = 10;
// Where a frame's flags of compression and encryption lie in its header.
constexpr std::size_t formatFlags = 9;
// The size of a compressed frame's inflated size, before its zlib stream.
constexpr std::size_t inflatedSizeField = 4;

// The bytes of a tag's frames as TagLib walks them: in version 3 and
// before, TagLib undoes the unsynchronisation of the whole tag first (each
// zero after a 0xFF byte goes). Knows where each byte came from.
class FrameBytes {
public:
    FrameBytes(const TagLib::ByteVector& body, bool unsynchronised)
    {
        if (!unsynchronised) {
            m_bytes = body;
            return;
        }
        m_bytes.resize(body.size());
        unsigned kept = 0;
        for (unsigned at = 0; at < body.size(); ++at) {
            m_bytes[kept++] = body[at];
            if (static_cast<unsigned char>(body[at]) == 0xFF && at + 1 < body.size() && body[at + 1] == '\0') {
                ++at;
                m_removedBefore.push_back(kept);
            }
        }
        m_bytes.resize(kept);
    }

    const TagLib::ByteVector& bytes() const { return m_bytes; }

    // Where the byte at offset of bytes() lies in the body.
    std::size_t bodyOffset(std::size_t offset) const
    {
        return offset + std::size_t(std::upper_bound(m_removedBefore.begin(), m_removedBefore.end(), offset)
                                    - m_removedBefore.begin());
    }

private:
    TagLib::ByteVector m_bytes;
    std::vector<std::size_t> m_removedBefore; // offsets in bytes() before which a zero was removed
};

// "PIC\0" is the picture frame of version 2, as iTunes writes it into
// version 3 tags; TagLib reads it as a picture too.
bool isPictureFrameId(const TagLib::ByteVector& id)
{
    return id == "APIC" || id == TagLib::ByteVector("PIC\0", 4);
}

// What TagLib inflates of the frame at offset: from after its inflated
// size to the end of the tag, or, for a version 4 frame whose data is
// unsynchronised, to the end of its own data, synchronised again.
TagLib::ByteVector zlibStreamOf(const TagLib::ByteVector& frames, std::size_t offset, const Id3FrameHeader& frame,
                                const TagLib::ID3v2::Header& tag)
{
    const auto dataStart = unsigned(offset + headerSize);
    if (tag.majorVersion() > 3 && (tag.unsynchronisation() || frame.unsynchronisation()))
        return TagLib::ID3v2::SynchData::decode(frames.mid(dataStart, frame.frameSize())).mid(inflatedSizeField);
    return frames.mid(dataStart + unsigned(inflatedSizeField));
}

// The frame's flags with encryption on and compression off, in the bits
// of its version. Neither a 0xFF nor a zero: unsynchronisation reads the
// bytes around it as before.
char encryptedFlags(char flags, unsigned version)
{
    const unsigned char compression = version > 3 ? 0x08 : 0x80;
    const unsigned char encryption = version > 3 ? 0x04 : 0x40;
    return char((static_cast<unsigned char>(flags) | encryption) & ~compression);
}

} // namespace

InflationAllowance inflationAllowance(PictureWanted picture)
{
    constexpr std::size_t textFrames = std::size_t(1) << 20;
    constexpr std::size_t pictureFields = 64 * 1024;
    return {picture == PictureWanted::yes ? FilePicture::coverLimit + pictureFields : 0, textFrames};
}

std::size_t inflatedSizeUpTo(const TagLib::ByteVector& input, std::size_t limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = input.size();
    std::vector<Bytef> scratch(64 * 1024);
    std::size_t inflated = 0;
    while (inflated <= limit) {
        stream.next_out = scratch.data();
        stream.avail_out = uInt(scratch.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        inflated += scratch.size() - stream.avail_out;
        // TagLib goes on while its buffer fills, and keeps to the end what it
        // inflated before an error.
        if (result != Z_OK || stream.avail_out != 0)
            break;
    }
    inflateEnd(&stream);
    return inflated;
}

std::vector<TagBytePatch> patchesAgainstInflation(const TagLib::ByteVector& tag, InflationAllowance& allowance)
{
    const TagLib::ID3v2::Header header(tag.mid(0, headerSize));
    const unsigned version = header.majorVersion();
    // Version 2 frames have no flags: TagLib inflates none.
    if (tag.size() < headerSize || !tag.startsWith("ID3") || version < 3 || version > 4)
        return {};
    const FrameBytes body(tag.mid(headerSize, header.tagSize()), header.unsynchronisation() && version <= 3);
    const TagLib::ByteVector& frames = body.bytes();

    std::size_t offset = 0;
    if (header.extendedHeader()) {
        TagLib::ID3v2::ExtendedHeader extended;
        extended.setData(frames);
        if (extended.size() <= frames.size())
            offset += extended.size();
    }
    // Each frame TagLib may read is looked at, and never one fewer: the walk
    // goes on where TagLib would stop at a frame id it does not take, or at
    // a footer, but ends where it ends, at padding or a frame that claims
    // more than the tag holds.
    std::vector<TagBytePatch> patches;
    while (offset + headerSize <= frames.size() && frames[unsigned(offset)] != '\0') {
        const Id3FrameHeader frame(frames.mid(unsigned(offset)), version);
        const std::size_t frameSize = frame.frameSize();
        if (frameSize == 0 || frameSize > frames.size() - offset)
            break;
        if (frame.compression() && !frame.encryption()) {
            std::size_t& left = isPictureFrameId(frame.frameID()) ? allowance.pictures : allowance.otherFrames;
            const std::size_t inflated = inflatedSizeUpTo(zlibStreamOf(frames, offset, frame, header), left);
            if (inflated > left) {
                const char flags = frames[unsigned(offset + formatFlags)];
                patches.push_back({headerSize + body.bodyOffset(offset + formatFlags), encryptedFlags(flags, version)});
            } else {
                left -= inflated;
            }
        }
        offset += headerSize + frameSize;
    }
    return patches;
}

} // namespace tessaloop::decode
