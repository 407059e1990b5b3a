#include "tools/encode/EncoderInputPipe.h"

#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tessaloop {

namespace {

// As the decoded stream's own pipe: a system that refuses keeps its size.
constexpr int pipeBytes = 1024 * 1024;

} // namespace

EncoderInputPipe::EncoderInputPipe()
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("A pipe into sox cannot be made: %1.")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    ::fcntl(m_writeEnd, F_SETFL, ::fcntl(m_writeEnd, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_writeEnd, F_SETPIPE_SZ, pipeBytes);
    m_notifier = new QSocketNotifier(qintptr(m_writeEnd), QSocketNotifier::Write, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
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

// The read end becomes the reader's standard input in its child, after
// everything else the reader's setup does there: dup2 clears close-on-exec
// on the copy, so no other child gets it.
void EncoderInputPipe::handTo(QProcess& reader)
{
    if (m_readEnd < 0)
        return;
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setChildProcessModifier([before = reader.childProcessModifier(), end = m_readEnd] {
        if (before)
            before();
        if (::dup2(end, STDIN_FILENO) < 0)
            ::_exit(127);
    });
}

qint64 EncoderInputPipe::write(QByteArrayView bytes)
{
    if (m_writeEnd < 0)
        return -1;
    for (;;) {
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
    if (m_readEnd < 0 || ::ioctl(m_readEnd, FIONREAD, &unread) != 0)
        return 0;
    return unread;
}

} // namespace tessaloop
