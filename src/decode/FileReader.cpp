/*
 * Connects a descriptor that is already open to libavformat. The constructor builds an AVIOContext
 * over a 64 KiB buffer, with this object as the opaque pointer. libavformat then calls the static
 * read and seek callbacks, which go straight to read, lseek and fstat on the descriptor. The
 * context points back at this object, which must therefore outlive its use.
 */
#include "decode/FileReader.h"

#include <cerrno>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaloop::decode {

namespace {

constexpr int bufferSize = 64 * 1024;

} // namespace

FileReader::FileReader(int descriptor) : m_descriptor(descriptor)
{
    // BufferPtr holds the buffer until avio_alloc_context succeeds, so a failed allocation still
    // frees it.
    BufferPtr buffer(static_cast<unsigned char*>(av_malloc(bufferSize)));
    if (!buffer)
        throw std::bad_alloc();
    // The write flag is 0 and there is no write callback, so the context only reads.
    m_context.reset(avio_alloc_context(buffer.get(), bufferSize, 0, this, &FileReader::read, nullptr,
                                       &FileReader::seek));
    if (!m_context)
        throw std::bad_alloc();
    buffer.release(); // the context owns it now
}

int FileReader::read(void* opaque, std::uint8_t* buffer, int size)
{
    auto* reader = static_cast<FileReader*>(opaque);
    // Reads interrupted by a signal are retried, and the end of the file is reported as
    // AVERROR_EOF rather than 0.
    for (;;) {
        const ssize_t count = ::read(reader->m_descriptor, buffer, static_cast<std::size_t>(size));
        if (count > 0)
            return static_cast<int>(count);
        if (count == 0)
            return AVERROR_EOF;
        if (errno != EINTR) {
            // Recorded so that readError can tell a failed read from the end of the file.
            reader->m_readError = errno;
            return AVERROR(errno);
        }
    }
}

std::int64_t FileReader::seek(void* opaque, std::int64_t offset, int whence)
{
    const auto* reader = static_cast<const FileReader*>(opaque);
    // AVSEEK_SIZE asks for the size without moving. AVSEEK_FORCE is masked off, since lseek takes
    // only the plain whence values.
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) {
        struct stat status {};
        if (::fstat(reader->m_descriptor, &status) != 0)
            return AVERROR(errno);
        return status.st_size;
    }
    const off_t position = ::lseek(reader->m_descriptor, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

} // namespace tessaloop::decode
