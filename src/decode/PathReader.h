#pragma once

#include "decode/files/FileDescriptor.h"

#include <optional>
#include <string>
#include <vector>

namespace tessaloop::decode {

// Reads paths, each ended by a NUL byte, from a descriptor as they come:
// the next path is returned as soon as its NUL has arrived. A path longer
// than the system's limit is cut there (and then fails to open), so memory
// stays bounded whatever comes in.
class PathReader {
public:
    explicit PathReader(int descriptor);

    // The next path; none at the end of the input. A last path without its
    // NUL still counts.
    std::optional<std::string> next();
    // The next path if it has come in whole already, without waiting.
    std::optional<std::string> nextIfCome();
    // Ends the input from another thread: a next() that waits returns none.
    void stop();

private:
    std::optional<std::string> take(bool wait);
    bool fill(bool wait);

    int m_descriptor;
    FileDescriptor m_stopRead; // readable once stop() was called
    FileDescriptor m_stopWrite;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_ended = false;
    std::string m_partial; // the start of a path whose NUL has not come yet
};

} // namespace tessaloop::decode
