#include "tools/encode/DecodedStreamPipe.h"

#include "tools/encode/HeldAudio.h"

#include <QProcess>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessaloop {

namespace {

// A larger pipe than the system's 64 KiB lets the writer run ahead in
// fewer, larger writes; a system that refuses keeps its own size.
constexpr int pipeBytes = 1024 * 1024;
// Bytes read at one look of the event loop, so that the window's events
// are never kept waiting behind a fast writer.
constexpr qint64 readAtOneLook = 4 * 1024 * 1024;

} // namespace

DecodedStreamPipe::DecodedStreamPipe(HeldAudio& audio) : m_audio(audio)
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("A pipe for the decoded audio cannot be made: %1.")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    ::fcntl(m_readEnd, F_SETFL, ::fcntl(m_readEnd, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_writeEnd, F_SETPIPE_SZ, pipeBytes);
    m_notifier = new QSocketNotifier(qintptr(m_readEnd), QSocketNotifier::Read, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &DecodedStreamPipe::read);
}

DecodedStreamPipe::~DecodedStreamPipe()
{
    close();
}

// The write end becomes the writer's standard output in its child, after
// everything else the writer's setup does there (ToolProcess::prepare):
// dup2 clears close-on-exec on the copy, so only the writer keeps it.
void DecodedStreamPipe::handTo(QProcess& writer)
{
    if (m_writeEnd < 0)
        return;
    writer.setStandardOutputFile(QProcess::nullDevice());
    writer.setChildProcessModifier([before = writer.childProcessModifier(), end = m_writeEnd] {
        if (before)
            before();
        if (::dup2(end, STDOUT_FILENO) < 0)
            ::_exit(127);
    });
    connect(&writer, &QProcess::started, this, &DecodedStreamPipe::closeWriteEnd);
    connect(&writer, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            closeWriteEnd();
    });
}

void DecodedStreamPipe::closeWriteEnd()
{
    if (m_writeEnd >= 0)
        ::close(std::exchange(m_writeEnd, -1));
}

void DecodedStreamPipe::readUpTo(qint64 end)
{
    m_readLimit = end;
    updateNotifier();
}

void DecodedStreamPipe::updateNotifier()
{
    if (m_notifier)
        m_notifier->setEnabled(!m_ended && m_audio.end() < m_readLimit);
}

void DecodedStreamPipe::read()
{
    bool gotBytes = false;
    for (qint64 readNow = 0; !m_ended && readNow < readAtOneLook && m_audio.end() < m_readLimit;) {
        const auto space = m_audio.space();
        const ssize_t got = ::read(m_readEnd, space.data(), space.size());
        if (got > 0) {
            m_audio.commit(got);
            readNow += got;
            gotBytes = true;
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            m_ended = true;
        } else if (errno == EAGAIN) {
            break;
        }
    }
    updateNotifier();
    if (gotBytes)
        emit arrived();
    if (m_ended) {
        close();
        emit streamEnded();
    }
}

void DecodedStreamPipe::close()
{
    closeWriteEnd();
    // Not deleted at once: this may run in the notifier's own signal.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_readEnd >= 0)
        ::close(std::exchange(m_readEnd, -1));
}

} // namespace tessaloop
