/*
 * Closes owned descriptors and reads at absolute offsets with pread, so the descriptor's file
 * position never moves.
 */
#include "decode/files/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace tessaloop::decode {

void FileDescriptor::reset(int descriptor)
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = descriptor;
}

std::size_t readInto(int descriptor, std::int64_t offset, std::span<std::uint8_t> bytes, int* error)
{
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::pread(descriptor, bytes.data() + filled, bytes.size() - filled,
                                      off_t(offset) + off_t(filled));
        if (count > 0) {
            filled += std::size_t(count);
        } else if (count == 0 || errno != EINTR) {
            if (count < 0 && error)
                *error = errno;
            break;
        }
    }
    return filled;
}

std::vector<std::uint8_t> readAt(int descriptor, std::int64_t offset, std::size_t size, int* error)
{
    std::vector<std::uint8_t> bytes(size);
    // Shrinks the vector to what was read, so a short file gives fewer than size bytes.
    bytes.resize(readInto(descriptor, offset, bytes, error));
    return bytes;
}

} // namespace tessaloop::decode
