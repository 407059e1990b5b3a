#include "cli/StandardStreams.h"

#include "cli/ConsoleProgress.h"
#include "cli/KeptMessages.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tessaloop {

void occupyClosedStandardStreams()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int readOnly = ::open("/dev/null", O_RDONLY);
        if (readOnly >= 0 && readOnly != stream) {
            ::dup2(readOnly, stream);
            ::close(readOnly);
        }
    }
}

QString writeRecords(FILE* stream, const QStringList& texts, char terminator)
{
    const bool terminal = isTerminal(stream);
    for (const QString& text : texts) {
        const QByteArray record = QFile::encodeName(terminal ? terminalSafe(text) : text) + terminator;
        if (std::fwrite(record.constData(), 1, size_t(record.size()), stream) != size_t(record.size()))
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (std::fflush(stream) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace tessaloop
