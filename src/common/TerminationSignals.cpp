/*
 * Turns SIGINT, SIGTERM and SIGHUP into arrived() calls in the event loop. The handler only writes
 * the signal's number as one byte into a nonblocking pipe, and a socket notifier on the read end
 * calls readPending(). Handlers are installed only for signals that were not already ignored, and
 * restoreDefaults() puts the default action back once.
 */
#include "common/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace tessaloop {

namespace {

constexpr int watchedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only write to a pipe; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void writeToPipe(int signal)
{
    // Saving errno leaves the interrupted code's errno as it was, and a failed write is ignored.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

bool isIgnored(int signal)
{
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the handler resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // If the pipe cannot be made, no handler is installed and m_notifier stays null, which makes
    // readPending and restoreDefaults do nothing.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    for (const int signal : watchedSignals) {
        if (!isIgnored(signal))
            setHandler(signal, writeToPipe);
    }
}

TerminationSignals::~TerminationSignals()
{
    // Defaults come back before the pipe closes, so no handler writes into a closed descriptor.
    restoreDefaults();
    if (!m_notifier)
        return;
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::readPending()
{
    if (!m_notifier)
        return;
    unsigned char number = 0;
    // The read end is nonblocking, so the loop ends once the pipe is drained.
    while (::read(signalPipe[0], &number, 1) == 1) {
        m_received = number;
        emit arrived(number);
    }
}

// Defaults first, then the read: a signal comes either before, into the
// pipe, or after, with its default action.
void TerminationSignals::stopWatching()
{
    restoreDefaults();
    readPending();
}

void TerminationSignals::restoreDefaults()
{
    if (!m_notifier || m_restored)
        return;
    m_restored = true;
    for (const int signal : watchedSignals) {
        if (!isIgnored(signal))
            setHandler(signal, SIG_DFL);
    }
}

void TerminationSignals::endAsSignalled(int signal)
{
    // The default action must be back before raise so the signal ends the process; _Exit covers
    // one that returns, for example SIGTERM (15) giving 143.
    setHandler(signal, SIG_DFL);
    ::raise(signal);
    std::_Exit(128 + signal);
}

void ignoreBrokenPipes()
{
    setHandler(SIGPIPE, SIG_IGN);
}

} // namespace tessaloop
