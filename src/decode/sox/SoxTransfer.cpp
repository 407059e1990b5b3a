/*
 * Runs the poll loop that feeds sox's standard input from a byte range of the file and drains its
 * standard output and standard error. Input goes in chunks read at increasing offsets, with zero
 * guard bytes after the last one; output collects in a fixed buffer and is passed on in whole
 * stereo frames, a partial frame waiting for the next read; standard error is kept as a bounded
 * tail of text. A pipe is closed by resetting its handle, and the loop runs while either output
 * pipe is still open.
 */
#include "decode/sox/SoxTransfer.h"

#include "decode/AudioSink.h"
#include "decode/ffmpeg/FfmpegHandles.h"
#include "decode/files/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tessaloop::decode {

namespace {

// Size of each read from the file and of the output buffer, in bytes.
constexpr std::size_t chunkSize = 64 * 1024;
constexpr std::size_t madBufferGuard = 8;
constexpr std::size_t errorTailLimit = 1024;
// One stereo sample frame of output: eight bytes.
constexpr std::size_t frameBytes = sizeof(std::int32_t) * outputChannels;

// Retries reads cut short by a signal; returns 0 at the end of the pipe and a negative count on
// other errors.
ssize_t readRetrying(int descriptor, void* buffer, std::size_t size)
{
    ssize_t count = 0;
    do
        count = ::read(descriptor, buffer, size);
    while (count < 0 && errno == EINTR);
    return count;
}

} // namespace

SoxTransfer::SoxTransfer(ChildProcess& sox, int descriptor, ByteRange audio, Receiver receiver)
    : m_sox(sox), m_descriptor(descriptor), m_offset(audio.begin), m_end(audio.end), m_receiver(std::move(receiver)),
      m_samples(chunkSize / sizeof(std::int32_t))
{
}

int SoxTransfer::run()
{
    // Input is made non-blocking so that a full pipe never stalls the loop while sox's output
    // waits to be drained; if that fails, sox's input is closed at once.
    const int flags = ::fcntl(m_sox.input().get(), F_GETFL);
    if (flags < 0 || ::fcntl(m_sox.input().get(), F_SETFL, flags | O_NONBLOCK) != 0)
        m_sox.input().reset();
    // The loop ends only when sox closes both its output and its errors, not when the input is
    // done.
    while (m_sox.output().isOpen() || m_sox.errors().isOpen()) {
        std::array<pollfd, 3> watched{{{m_sox.input().get(), POLLOUT, 0},
                                       {m_sox.output().get(), POLLIN, 0},
                                       {m_sox.errors().get(), POLLIN, 0}}};
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            return AVERROR(errno);
        // Any event on the input, an error or hangup included, leads to a write attempt, and a
        // failed write closes the input.
        if (watched[0].revents != 0)
            feedInput();
        if (watched[1].revents != 0) {
            if (const int result = readOutput(); result != 0)
                return result;
        }
        if (watched[2].revents != 0)
            readErrors();
    }
    return 0;
}

// Writes what the pipe takes now; closes sox's input at the end of the
// file or once sox stops reading it.
void SoxTransfer::feedInput()
{
    // A new chunk is read only once the current one is fully written; a partial write resumes at
    // m_pendingSent.
    if (m_pendingSent == m_pending.size() && !refillInput()) {
        m_sox.input().reset();
        return;
    }
    const ssize_t written = ::write(m_sox.input().get(), m_pending.data() + m_pendingSent,
                                    m_pending.size() - m_pendingSent);
    // EAGAIN means the pipe is full for now; any other error closes the input.
    if (written >= 0)
        m_pendingSent += std::size_t(written);
    else if (errno != EAGAIN && errno != EINTR)
        m_sox.input().reset();
}

bool SoxTransfer::refillInput()
{
    if (m_fileEnded)
        return false;
    // Takes at most one chunk and nothing past m_end: with 100 bytes left, wanted is 100.
    const auto wanted = std::size_t(std::clamp<std::int64_t>(m_end - m_offset, 0, std::int64_t(chunkSize)));
    m_pending = readAt(m_descriptor, m_offset, wanted, &m_readError);
    m_pendingSent = 0;
    m_offset += std::int64_t(m_pending.size());
    // A short chunk, from the range's end or a read error, ends the file and gets the guard bytes,
    // so the next refill returns false and the input closes. A range that ends exactly on a chunk
    // boundary gets a final chunk of guard bytes only.
    if (m_pending.size() < chunkSize) {
        m_fileEnded = true;
        m_pending.resize(m_pending.size() + madBufferGuard, 0);
    }
    return true;
}

int SoxTransfer::readOutput()
{
    auto* bytes = reinterpret_cast<char*>(m_samples.data());
    const std::size_t capacity = m_samples.size() * sizeof(std::int32_t);
    // Appends after the partial frame left from the previous read.
    const ssize_t count = readRetrying(m_sox.output().get(), bytes + m_sampleBytes, capacity - m_sampleBytes);
    // End of output or a read error closes the pipe without failing the transfer.
    if (count <= 0) {
        m_sox.output().reset();
        return 0;
    }
    m_sampleBytes += std::size_t(count);
    // Example: 21 buffered bytes make 16 whole bytes, two frames; the 5 left over move to the
    // front.
    const std::size_t whole = m_sampleBytes / frameBytes * frameBytes;
    const int result = m_receiver(std::span(m_samples.data(), whole / sizeof(std::int32_t)));
    std::memmove(bytes, bytes + whole, m_sampleBytes - whole);
    m_sampleBytes -= whole;
    return result;
}

void SoxTransfer::readErrors()
{
    std::array<char, 4096> text{};
    const ssize_t count = readRetrying(m_sox.errors().get(), text.data(), text.size());
    if (count <= 0) {
        m_sox.errors().reset();
        return;
    }
    m_errorTail.append(text.data(), std::size_t(count));
    // Only the last 1024 bytes are kept, so a long run of warnings costs little memory.
    if (m_errorTail.size() > errorTailLimit)
        m_errorTail.erase(0, m_errorTail.size() - errorTailLimit);
}

std::string SoxTransfer::lastErrorLine() const
{
    std::string text = m_errorTail;
    // Trailing line ends go first so the last non-empty line is found; a tail without a newline is
    // returned whole, possibly cut mid-line by the tail limit.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

} // namespace tessaloop::decode
