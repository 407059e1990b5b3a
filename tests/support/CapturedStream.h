/*
 * Gives code that writes to a C FILE* a temporary file, then reads back all that was written; it
 * owns the file and closes it on destruction, so copying is forbidden.
 */
#pragma once

#include <QByteArray>

#include <cstdio>

namespace tessaloop::testing {

// A temporary file standing in for standard output or error, read back.
class CapturedStream {
public:
    CapturedStream() : m_file(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(m_file); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    FILE* stream() const { return m_file; }
    QByteArray bytes() const
    {
        // Flushing and rewinding first makes the read start at the first byte and include writes
        // still buffered.
        std::fflush(m_file);
        std::rewind(m_file);
        QByteArray bytes;
        char chunk[4096];
        while (const std::size_t read = std::fread(chunk, 1, sizeof chunk, m_file))
            bytes.append(chunk, qsizetype(read));
        return bytes;
    }

private:
    FILE* m_file;
};

} // namespace tessaloop::testing
