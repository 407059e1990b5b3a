#include "decode/StandardStreams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tessaloop::decode {

namespace {

constexpr std::size_t bufferSize = 64 * 1024;
// A larger pipe lets the decoder run further ahead of its reader: fewer
// switches between the two on a busy machine.
constexpr int preferredPipeBytes = 1 << 20;

bool waitUntilWritable(int descriptor)
{
    pollfd writable{descriptor, POLLOUT, 0};
    return ::poll(&writable, 1, -1) >= 0 || errno == EINTR;
}

} // namespace

bool writeAll(int descriptor, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written >= 0) {
            bytes += written;
            size -= std::size_t(written);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitUntilWritable(descriptor))
                return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

DescriptorAudioSink::DescriptorAudioSink(int descriptor) : m_descriptor(descriptor), m_buffer(bufferSize)
{
#ifdef F_SETPIPE_SZ
    // Refused quietly where the system caps it, or where the output is no pipe.
    ::fcntl(descriptor, F_SETPIPE_SZ, preferredPipeBytes);
#endif
}

void DescriptorAudioSink::write(std::span<const std::int32_t> interleaved)
{
    const auto* bytes = reinterpret_cast<const char*>(interleaved.data());
    std::size_t size = interleaved.size_bytes();
    while (size > 0) {
        if (m_used == m_buffer.size())
            flush();
        const std::size_t taken = std::min(size, m_buffer.size() - m_used);
        std::memcpy(m_buffer.data() + m_used, bytes, taken);
        m_used += taken;
        bytes += taken;
        size -= taken;
    }
}

void DescriptorAudioSink::flush()
{
    if (m_used > 0 && !writeAll(m_descriptor, m_buffer.data(), m_used))
        throw OutputClosed();
    m_used = 0;
}

void DescriptorReportSink::reportLength(std::int64_t frames)
{
    writeLines(lengthLine(frames));
}

void DescriptorReportSink::report(const InputResult& result)
{
    InputResult told = result;
    if (m_written && !result.failure)
        told.loudnessSoFar = m_written->loudness();
    writeLines(reportLines(told));
}

void DescriptorReportSink::refuse(std::size_t index, const Failure& failure)
{
    writeLines(refusalLine(index, failure));
}

// Nothing is left to tell anyone if standard error is gone too.
void DescriptorReportSink::writeLines(const std::string& lines)
{
    const std::lock_guard whole(m_writing);
    (void)writeAll(m_descriptor, lines.data(), lines.size());
}

} // namespace tessaloop::decode
