/*
 * Prints the progress of a windowless join and makes text harmless for a terminal. setInputs fixes
 * the input count and the summed length that every line is built from; until it has been given
 * inputs, show drops every index. show prints only when something changed, and finish closes a
 * line left standing on a terminal.
 */
#include "app/ConsoleProgress.h"

#include <QRegularExpression>

#include "common/Paths.h"

#include <algorithm>
#include <numeric>

namespace tessaloop {

QString terminalSafe(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        const char16_t code = c.unicode();
        // Below 0x20 are the C0 controls, 0x7f is delete and 0x80 to 0x9f are the C1 controls;
        // each becomes one "?", so the text keeps its length.
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
            c = QLatin1Char('?');
    }
    return safe;
}

QString terminalSafeLines(const QString& text)
{
    // "\r\n" is tried before "\r", so a Windows line break splits once rather than leaving an
    // empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    for (QString& line : lines)
        line = terminalSafe(line);
    return lines.join(QLatin1Char('\n'));
}

ConsoleProgress::ConsoleProgress(FILE* stream, bool isTerminal) : m_stream(stream), m_isTerminal(isTerminal) {}

void ConsoleProgress::setInputs(const QStringList& inputs, const QList<double>& seconds)
{
    m_inputs = inputs;
    // An empty seconds list sums to 0, which lineFor takes as lengths unknown: no percent is
    // shown.
    m_totalSeconds = std::accumulate(seconds.begin(), seconds.end(), 0.0);
}

QString ConsoleProgress::lineFor(qsizetype input, double secondsJoined) const
{
    const QString counted = QStringLiteral("Joining %1/%2").arg(input + 1).arg(m_inputs.size());
    const QString name = terminalSafe(fileNameOf(m_inputs.value(input)));
    if (!m_isTerminal || m_totalSeconds <= 0)
        return counted + QStringLiteral(": ") + name;
    // Capped at 99 so the line never shows 100% while joining; e.g. 90 of 120 seconds joined gives
    // 75.
    const int percent = int(std::clamp(secondsJoined / m_totalSeconds * 100.0, 0.0, 99.0));
    return counted + QStringLiteral(" (%1%): ").arg(percent) + name;
}

void ConsoleProgress::show(qsizetype input, double secondsJoined)
{
    if (input < 0 || input >= m_inputs.size())
        return;
    if (!m_isTerminal) {
        // Off a terminal the percent is not shown, so only a change of input prints a new line.
        if (input != m_shownInput)
            std::fprintf(m_stream, "%s\n", qPrintable(lineFor(input, secondsJoined)));
        m_shownInput = input;
        std::fflush(m_stream);
        return;
    }
    const QString line = lineFor(input, secondsJoined);
    // The whole text is compared, so a percent change redraws the line but a repeated call prints
    // nothing.
    if (line == m_shownLine)
        return;
    // Carriage return and "erase to the end of the line": the line is
    // rewritten in place, however long the one before it was.
    std::fprintf(m_stream, "\r%s\033[K", qPrintable(line));
    std::fflush(m_stream);
    m_shownInput = input;
    m_shownLine = line;
}

void ConsoleProgress::finish()
{
    // Clearing m_shownLine makes a second finish print no extra line break.
    if (m_isTerminal && !m_shownLine.isEmpty())
        std::fputs("\n", m_stream);
    m_shownLine.clear();
    std::fflush(m_stream);
}

} // namespace tessaloop
