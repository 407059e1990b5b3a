#include "join/AudioPipe.h"

#include "join/ProcessRun.h"

#include <QProcess>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tessaloop {

namespace {

// A larger pipe lets the decoder run further ahead of the encoder: fewer
// switches between the two on a busy machine. Refused quietly where the
// system caps it.
constexpr int preferredPipeBytes = 1 << 20;

void closeQuietly(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// QProcess has already set up the child's standard streams when the
// modifier runs; dup2 puts the pipe's end in place of one of them.
void attach(QProcess& process, int fd, int standardStream)
{
    ProcessRun::prepare(process, [fd, standardStream] { ::dup2(fd, standardStream); });
}

} // namespace

AudioPipe::~AudioPipe()
{
    closeReadEnd();
    closeWriteEnd();
}

bool AudioPipe::open()
{
    int ends[2];
    if (::pipe(ends) != 0) {
        m_error = std::strerror(errno);
        return false;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    ::fcntl(m_readEnd, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_writeEnd, F_SETFD, FD_CLOEXEC);
#ifdef F_SETPIPE_SZ
    ::fcntl(m_writeEnd, F_SETPIPE_SZ, preferredPipeBytes);
#endif
    return true;
}

void AudioPipe::attachReadEndAsInput(QProcess& reader) const
{
    reader.setStandardInputFile(QProcess::nullDevice());
    attach(reader, m_readEnd, STDIN_FILENO);
}

void AudioPipe::attachWriteEndAsOutput(QProcess& writer) const
{
    writer.setStandardOutputFile(QProcess::nullDevice());
    attach(writer, m_writeEnd, STDOUT_FILENO);
}

void AudioPipe::closeReadEnd()
{
    closeQuietly(m_readEnd);
}

void AudioPipe::closeWriteEnd()
{
    closeQuietly(m_writeEnd);
}

} // namespace tessaloop
