/*
 * Serves TagLib's reads from an open descriptor and hands it patched bytes for ID3v2 tags. A
 * readBlock that begins with a whole ID3v2 header has that tag examined once, which records
 * patches at file offsets. Those patches apply to that read and to every later read that covers
 * them.
 */
#include "decode/tags/TagStream.h"

#include "decode/files/FileDescriptor.h"

#include <taglib/id3v2header.h>

#include <algorithm>

namespace tessaloop::decode {

TagStream::TagStream(int descriptor, long size, std::string name, InflationAllowance allowance)
    : m_descriptor(descriptor), m_size(size), m_name(std::move(name)), m_allowance(allowance)
{
}

TagLib::ByteVector TagStream::readBlock(unsigned long length)
{
    TagLib::ByteVector block = readAt(m_position, length);
    if (block.startsWith(TagLib::ID3v2::Header::fileIdentifier()) && block.size() >= TagLib::ID3v2::Header::size())
        examineTagAt(m_position, block.mid(0, TagLib::ID3v2::Header::size()));
    for (const BytePatch& patch : m_patches) {
        // A patch at 120 and a read of 50 bytes from 100 fall in [100, 150), so block[20] takes
        // the patch.
        if (patch.offset >= m_position && patch.offset - m_position < long(block.size()))
            block[unsigned(patch.offset - m_position)] = patch.value;
    }
    m_position += long(block.size());
    return block;
}

// TagLib seeks past the end at times (to where a tag would be written); a
// read there gives nothing.
void TagStream::seek(long offset, Position from)
{
    const long base = from == Beginning ? 0 : from == Current ? m_position : m_size;
    m_position = std::max(0L, base + offset);
}

TagLib::ByteVector TagStream::readAt(long offset, unsigned long length) const
{
    const long left = std::max(0L, m_size - offset);
    // left is 0 from the file's end on, so the block is never sized past the end; it then shrinks
    // to the count readInto reports.
    TagLib::ByteVector block(unsigned(std::min<unsigned long>(length, static_cast<unsigned long>(left))), '\0');
    const std::size_t read =
        readInto(m_descriptor, offset, std::span(reinterpret_cast<std::uint8_t*>(block.data()), block.size()));
    block.resize(unsigned(read));
    return block;
}

void TagStream::examineTagAt(long offset, const TagLib::ByteVector& header)
{
    // A second read of the same header adds no duplicate patches.
    if (!m_examinedTags.insert(offset).second)
        return;
    const TagLib::ID3v2::Header tagHeader(header);
    const TagLib::ByteVector tag = readAt(offset, header.size() + tagHeader.tagSize());
    for (const TagBytePatch& patch : patchesAgainstInflation(tag, m_allowance))
        m_patches.push_back({offset + long(patch.offset), patch.value});
}

} // namespace tessaloop::decode
