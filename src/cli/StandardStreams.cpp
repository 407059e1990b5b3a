/*
 * Fills closed standard descriptors with /dev/null, writes terminated records, and prints
 * messages, masking control characters whenever the stream is a terminal.
 */
#include "cli/StandardStreams.h"


#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tessaloop {

void occupyClosedStandardStreams()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // A descriptor counts as closed only when fcntl rejects it with EBADF; an open one, or any
        // other error, is left alone.
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int readOnly = ::open("/dev/null", O_RDONLY);
        // open takes the lowest free number, which is stream itself when every lower one is open;
        // only another number needs dup2.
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
        // encodeName gives the bytes the system uses for a file name, and the terminator adds one
        // byte.
        const QByteArray record = QFile::encodeName(terminal ? terminalSafe(text) : text) + terminator;
        if (std::fwrite(record.constData(), 1, size_t(record.size()), stream) != size_t(record.size()))
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    // Bytes still held in the stream's buffer can fail here, so the flush is checked too.
    if (std::fflush(stream) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

QString terminalSafe(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        const char16_t code = c.unicode();
        // ESC (0x1b), tab and line breaks lie below 0x20; DEL and the C1 controls 0x80 to 0x9f are
        // the rest.
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
            c = QLatin1Char('?');
    }
    return safe;
}

QString terminalSafeLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    for (QString& line : lines)
        line = terminalSafe(line);
    return lines.join(QLatin1Char('\n'));
}

void printMessages(const QStringList& texts, FILE* stream)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    const bool terminal = isTerminal(stream);
    for (const QString& text : texts) {
        const QString lines = terminal ? terminalSafeLines(text) : QString(text).replace(lineBreak, QStringLiteral("\n"));
        std::fprintf(stream, "tessaloop: %s\n", qPrintable(lines));
    }
}

bool isTerminal(FILE* stream)
{
    return ::isatty(::fileno(stream));
}

} // namespace tessaloop
