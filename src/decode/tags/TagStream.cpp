#include "decode/tags/TagStream.h"

#include "decode/files/FileDescriptor.h"

#include <algorithm>

namespace tessaloop::decode {

TagStream::TagStream(int descriptor, long size, std::string name)
    : m_descriptor(descriptor), m_size(size), m_name(std::move(name))
{
}

TagLib::ByteVector TagStream::readBlock(unsigned long length)
{
    const long left = std::max(0L, m_size - m_position);
    TagLib::ByteVector block(unsigned(std::min<unsigned long>(length, static_cast<unsigned long>(left))), '\0');
    const std::size_t read = readInto(
        m_descriptor, m_position, std::span(reinterpret_cast<std::uint8_t*>(block.data()), block.size()));
    block.resize(unsigned(read));
    m_position += long(read);
    return block;
}

// TagLib seeks past the end at times (to where a tag would be written); a
// read there gives nothing.
void TagStream::seek(long offset, Position from)
{
    const long base = from == Beginning ? 0 : from == Current ? m_position : m_size;
    m_position = std::max(0L, base + offset);
}

} // namespace tessaloop::decode
