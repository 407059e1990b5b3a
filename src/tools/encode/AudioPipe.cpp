/*
 * Makes the raw pipes that the encoding stage shares with children, and splices one end into a
 * child's standard input or output.
 */
#include "tools/encode/AudioPipe.h"

#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessaloop {

namespace {

constexpr int pipeBytes = 1024 * 1024;

} // namespace

AudioPipeEnds openAudioPipe(ProgramsEnd programsEnd, const QString& purpose)
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return {.readEnd = -1, .writeEnd = -1, .failure = QStringLiteral("A pipe %1 cannot be made: %2.")
                               .arg(purpose, QString::fromLocal8Bit(std::strerror(errno)))};
    }
    // Only the program's own end is made non-blocking; the child's end keeps blocking reads and
    // writes.
    const int own = programsEnd == ProgramsEnd::Read ? ends[0] : ends[1];
    ::fcntl(own, F_SETFL, ::fcntl(own, F_GETFL) | O_NONBLOCK);
    ::fcntl(ends[1], F_SETPIPE_SZ, pipeBytes);
    return {.readEnd = ends[0], .writeEnd = ends[1], .failure = {}};
}

void handToChild(QProcess& child, int descriptor, int childDescriptor)
{
    // With the channel pointed at the null device, QProcess opens no pipe of its own for it; the
    // dup2 below then replaces that descriptor.
    if (childDescriptor == STDIN_FILENO)
        child.setStandardInputFile(QProcess::nullDevice());
    else
        child.setStandardOutputFile(QProcess::nullDevice());
    // Any modifier set earlier runs first, and a failed dup2 ends the child with 127 before it can
    // run the program.
    child.setChildProcessModifier([before = child.childProcessModifier(), descriptor, childDescriptor] {
        if (before)
            before();
        if (::dup2(descriptor, childDescriptor) < 0)
            ::_exit(127);
    });
}

} // namespace tessaloop
