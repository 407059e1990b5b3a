/*
 * Gives an encoder its standard input through a pipe that the program writes without blocking.
 * write() returns 0 when the pipe is full and arms a notifier, which fires once, emits
 * roomForMore, and so tells the caller to feed again. The read end stays open here after handTo,
 * so unreadBytes can still count what the encoder left unread.
 */
#include "tools/encode/EncoderInputPipe.h"

#include "tools/encode/AudioPipe.h"

#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tessaloop {

EncoderInputPipe::EncoderInputPipe()
{
    const AudioPipeEnds ends = openAudioPipe(ProgramsEnd::Write, QStringLiteral("into sox"));
    m_failure = ends.failure;
    if (!m_failure.isEmpty())
        return;
    m_readEnd = ends.readEnd;
    m_writeEnd = ends.writeEnd;
    m_notifier = new QSocketNotifier(qintptr(m_writeEnd), QSocketNotifier::Write, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Disarmed at once, because a writable pipe would fire again on every pass of the event
        // loop until the next write fills it.
        m_notifier->setEnabled(false);
        emit roomForMore();
    });
}

EncoderInputPipe::~EncoderInputPipe()
{
    close();
    if (m_readEnd >= 0)
        ::close(m_readEnd);
}

void EncoderInputPipe::handTo(QProcess& reader)
{
    if (m_readEnd >= 0)
        handToChild(reader, m_readEnd, STDIN_FILENO);
}

qint64 EncoderInputPipe::write(QByteArrayView bytes)
{
    if (m_writeEnd < 0)
        return -1;
    for (;;) {
        // A short write returns only what the pipe took; the caller offers the rest again.
        const ssize_t written = ::write(m_writeEnd, bytes.data(), std::size_t(bytes.size()));
        if (written >= 0)
            return written;
        if (errno == EAGAIN) {
            m_notifier->setEnabled(true);
            return 0;
        }
        if (errno != EINTR)
            return -1; // only ever closed: the read end is kept
    }
}

void EncoderInputPipe::close()
{
    // Not deleted at once: this may run in the notifier's own signal.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_writeEnd >= 0)
        ::close(std::exchange(m_writeEnd, -1));
}

qint64 EncoderInputPipe::unreadBytes() const
{
    int unread = 0;
    // A missing read end or a failed ioctl counts as nothing unread.
    if (m_readEnd < 0 || ::ioctl(m_readEnd, FIONREAD, &unread) != 0)
        return 0;
    return unread;
}

} // namespace tessaloop
