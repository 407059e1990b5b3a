#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace tessaloop::testing {

// A pseudo-terminal standing in for standard output or error: what is
// written to stream() is what a terminal would be sent, read back from the
// terminal's other side. Holds what a short join prints (the kernel keeps a
// few kilobytes between the two sides).
class TerminalStream {
public:
    TerminalStream()
    {
        m_controller = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_controller < 0 || ::grantpt(m_controller) != 0 || ::unlockpt(m_controller) != 0)
            return;
        ::fcntl(m_controller, F_SETFL, ::fcntl(m_controller, F_GETFL) | O_NONBLOCK);
        if (const char* name = ::ptsname(m_controller))
            m_terminal = std::fopen(name, "w");
    }
    ~TerminalStream()
    {
        if (m_terminal)
            std::fclose(m_terminal);
        if (m_controller >= 0)
            ::close(m_controller);
    }
    TerminalStream(const TerminalStream&) = delete;
    TerminalStream& operator=(const TerminalStream&) = delete;

    bool isOpen() const { return m_terminal != nullptr; }
    FILE* stream() const { return m_terminal; }
    QByteArray bytes() const
    {
        std::fflush(m_terminal);
        QByteArray bytes;
        char chunk[4096];
        ssize_t got;
        while ((got = ::read(m_controller, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, qsizetype(got));
        return bytes;
    }

private:
    int m_controller = -1;
    FILE* m_terminal = nullptr;
};

} // namespace tessaloop::testing
