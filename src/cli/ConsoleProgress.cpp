#include "cli/ConsoleProgress.h"

#include <QRegularExpression>

#include "common/Paths.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace tessaloop {

QString terminalSafe(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        const char16_t code = c.unicode();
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

ConsoleProgress::ConsoleProgress(FILE* stream, bool isTerminal) : m_stream(stream), m_isTerminal(isTerminal) {}

void ConsoleProgress::setInputs(const QStringList& inputs, const QList<qint64>& sizes)
{
    m_inputs = inputs;
    m_sizesBefore.clear();
    if (sizes.size() != inputs.size())
        return;
    m_sizesBefore.append(0);
    std::partial_sum(sizes.begin(), sizes.end(), std::back_inserter(m_sizesBefore));
}

QString ConsoleProgress::lineFor(qsizetype input, double inputDone) const
{
    const QString counted = QStringLiteral("Joining %1/%2").arg(input + 1).arg(m_inputs.size());
    const QString name = terminalSafe(fileNameOf(m_inputs.value(input)));
    const double total = m_sizesBefore.isEmpty() ? 0 : double(m_sizesBefore.last());
    if (!m_isTerminal || total <= 0)
        return counted + QStringLiteral(": ") + name;
    const double before = double(m_sizesBefore.at(input));
    const double done = before + (double(m_sizesBefore.at(input + 1)) - before) * inputDone;
    const int percent = int(std::clamp(done / total * 100.0, 0.0, 99.0));
    return counted + QStringLiteral(" (%1%): ").arg(percent) + name;
}

void ConsoleProgress::show(qsizetype input, double inputDone)
{
    if (input < 0 || input >= m_inputs.size())
        return;
    if (!m_isTerminal) {
        if (input != m_shownInput)
            std::fprintf(m_stream, "%s\n", qPrintable(lineFor(input, inputDone)));
        m_shownInput = input;
        std::fflush(m_stream);
        return;
    }
    const QString line = lineFor(input, inputDone);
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
    if (m_isTerminal && !m_shownLine.isEmpty())
        std::fputs("\n", m_stream);
    m_shownLine.clear();
    std::fflush(m_stream);
}

} // namespace tessaloop
