/*
 * Turns a finished run into one reason it failed. It prefers a failure the run set itself, then a
 * failed start, then the tool's last error line, then a kill, and finally the exit code.
 */
#include "tools/ToolResult.h"

#include <QStringList>

namespace tessaloop {

QString lastLine(const QString& errorOutput)
{
    const QStringList lines = errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // Lines of spaces alone are passed over too, so the result is the trimmed last line that
        // has text.
        if (!line->trimmed().isEmpty())
            return line->trimmed();
    }
    return {};
}

QString lastLineContaining(const QString& errorOutput, const QString& text)
{
    const QStringList lines = errorOutput.split(QLatin1Char('\n'));
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->contains(text))
            return line->trimmed();
    }
    return {};
}

QString ToolResult::failureReason() const
{
    if (!failure.isEmpty())
        return failure;
    if (!started)
        return QStringLiteral("The program could not be started: %1.").arg(errorOutput);
    if (const QString said = lastLine(errorOutput); !said.isEmpty())
        return said;
    if (crashed)
        return QStringLiteral("The program was stopped before it ended.");
    return QStringLiteral("The program ended with exit code %1.").arg(exitCode);
}

} // namespace tessaloop
