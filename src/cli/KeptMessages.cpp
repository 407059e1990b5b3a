/*
 * Prints kept texts on a stream, one "tessaloop:" line per text, and tells whether a stream is a
 * terminal.
 */
#include "cli/KeptMessages.h"

#include "cli/ConsoleProgress.h"

#include <QRegularExpression>

#include <unistd.h>

namespace tessaloop {

void printMessages(const QStringList& texts, FILE* stream)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    const bool terminal = isTerminal(stream);
    for (const QString& text : texts) {
        // Off a terminal only "\r\n" and "\r" become "\n"; every other character passes unchanged.
        const QString lines = terminal ? terminalSafeLines(text) : QString(text).replace(lineBreak, QStringLiteral("\n"));
        std::fprintf(stream, "tessaloop: %s\n", qPrintable(lines));
    }
}

bool isTerminal(FILE* stream)
{
    return ::isatty(::fileno(stream));
}

} // namespace tessaloop
