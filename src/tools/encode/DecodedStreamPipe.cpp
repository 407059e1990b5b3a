#include "tools/encode/DecodedStreamPipe.h"

#include "tools/encode/AudioPipe.h"
#include "tools/encode/HeldAudio.h"

#include <QProcess>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace tessaloop {

namespace {

// Bytes read at one look of the event loop, so that the window's events
// are never kept waiting behind a fast writer.
constexpr qint64 readAtOneLook = 4 * 1024 * 1024;

} // namespace

DecodedStreamPipe::DecodedStreamPipe(HeldAudio& audio) : m_audio(audio)
{
    const AudioPipeEnds ends = openAudioPipe(ProgramsEnd::Read, QStringLiteral("for the decoded audio"));
    m_failure = ends.failure;
    if (!m_failure.isEmpty())
        return;
    m_readEnd = ends.readEnd;
    m_writeEnd = ends.writeEnd;
    m_notifier = new QSocketNotifier(qintptr(m_readEnd), QSocketNotifier::Read, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &DecodedStreamPipe::read);
}

DecodedStreamPipe::~DecodedStreamPipe()
{
    close();
}

// The write end becomes the writer's standard output; the program's copy
// is closed once the writer has it, so the pipe ends when the writer does.
void DecodedStreamPipe::handTo(QProcess& writer)
{
    if (m_writeEnd < 0)
        return;
    handToChild(writer, m_writeEnd, STDOUT_FILENO);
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
