/*
 * Connects a descriptor and a byte range to libavformat. The constructor gives an AVIOContext a 64
 * KiB buffer and the static read and seek callbacks, with this as the opaque pointer, so the
 * object must stay where it is. Every position FFmpeg asks for is taken relative to the range's
 * begin.
 */
#include "decode/files/FileReader.h"

#include "decode/files/FileDescriptor.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace tessaloop::decode {

namespace {

constexpr int bufferSize = 64 * 1024;

} // namespace

FileReader::FileReader(int descriptor, ByteRange bytes) : m_descriptor(descriptor), m_bytes(bytes)
{
    // Held here until avio_alloc_context succeeds, so that a failed allocation still frees it.
    BufferPtr buffer(static_cast<unsigned char*>(av_malloc(bufferSize)));
    if (!buffer)
        throw std::bad_alloc();
    m_context.reset(avio_alloc_context(buffer.get(), bufferSize, 0, this, &FileReader::read, nullptr,
                                       &FileReader::seek));
    if (!m_context)
        throw std::bad_alloc();
    buffer.release(); // the context owns it now
}

int FileReader::read(void* opaque, std::uint8_t* buffer, int size)
{
    auto* reader = static_cast<FileReader*>(opaque);
    // Reads stop at the range's end, not the file's. With a 100-byte range and position 90, a 64
    // KiB request gets at most 10 bytes.
    const std::int64_t left = reader->m_bytes.size() - reader->m_position;
    if (left <= 0)
        return AVERROR_EOF;
    const auto wanted = std::size_t(std::min<std::int64_t>(size, left));
    int error = 0;
    const std::size_t count
        = readInto(reader->m_descriptor, reader->m_bytes.begin + reader->m_position, std::span(buffer, wanted), &error);
    reader->m_position += std::int64_t(count);
    if (count > 0)
        return int(count);
    // No bytes and no errno means the file is shorter than the range. An errno is kept for
    // readError().
    if (error == 0)
        return AVERROR_EOF;
    reader->m_readError = error;
    return AVERROR(error);
}

std::int64_t FileReader::seek(void* opaque, std::int64_t offset, int whence)
{
    auto* reader = static_cast<FileReader*>(opaque);
    const std::int64_t size = reader->m_bytes.size();
    std::int64_t position = 0;
    // AVSEEK_FORCE is masked off, and AVSEEK_SIZE answers with the range's size.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = reader->m_position + offset;
        break;
    case SEEK_END:
        position = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A position past the end is accepted; read() then returns AVERROR_EOF.
    if (position < 0)
        return AVERROR(EINVAL);
    reader->m_position = position;
    return position;
}

} // namespace tessaloop::decode
