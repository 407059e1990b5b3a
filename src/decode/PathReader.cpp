#include "decode/PathReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <utility>
#include <unistd.h>

namespace tessaloop::decode {

namespace {

constexpr std::size_t chunkSize = 4096;
// One byte more than the longest path the system opens: a longer one then
// still fails as too long.
constexpr std::size_t pathLimit = PATH_MAX + 1;

} // namespace

PathReader::PathReader(int descriptor) : m_descriptor(descriptor), m_buffer(chunkSize)
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        m_stopRead.reset(ends[0]);
        m_stopWrite.reset(ends[1]);
    }
}

void PathReader::stop()
{
    const char stopped = 1;
    (void)!::write(m_stopWrite.get(), &stopped, 1);
}

std::optional<std::string> PathReader::next()
{
    return take(true);
}

std::optional<std::string> PathReader::nextIfCome()
{
    return take(false);
}

std::optional<std::string> PathReader::take(bool wait)
{
    for (;;) {
        const auto begin = m_buffer.begin() + std::ptrdiff_t(m_begin);
        const auto end = m_buffer.begin() + std::ptrdiff_t(m_end);
        const auto terminator = std::find(begin, end, '\0');
        m_partial.append(begin, begin + std::min(terminator - begin, std::ptrdiff_t(pathLimit - m_partial.size())));
        m_begin = std::size_t(terminator - m_buffer.begin());
        if (terminator != end) {
            ++m_begin;
            return std::exchange(m_partial, {});
        }
        if (!fill(wait)) {
            if (!m_ended || m_partial.empty())
                return std::nullopt;
            return std::exchange(m_partial, {});
        }
    }
}

// Reads the next chunk into the emptied buffer; false at the end of input
// (or when reading fails or it was stopped, which ends it too), and when
// nothing has come and it is not to wait.
bool PathReader::fill(bool wait)
{
    m_begin = m_end = 0;
    while (!m_ended) {
        pollfd readable[2] = {{m_descriptor, POLLIN, 0}, {m_stopRead.get(), POLLIN, 0}};
        const int ready = ::poll(readable, 2, wait ? -1 : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (readable[1].revents != 0) {
            m_ended = true;
            m_partial.clear(); // what came of a path before the stop is no path
            break;
        }
        if (!wait && ready <= 0)
            return false;
        const ssize_t count = ::read(m_descriptor, m_buffer.data(), m_buffer.size());
        if (count > 0) {
            m_end = std::size_t(count);
            return true;
        }
        if (count == 0 || errno != EINTR)
            m_ended = true;
    }
    return false;
}

} // namespace tessaloop::decode
