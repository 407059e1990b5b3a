#pragma once

#include <QList>
#include <QStringList>

#include <cstdio>

namespace tessaloop {

// text with every control character (escape sequences, line breaks) shown
// as "?", so that a file's name cannot steer the terminal it is printed on.
QString terminalSafe(const QString& text);
// The same, line by line: the line breaks of a message ("\r\n", "\r" or
// "\n") stay, as "\n".
QString terminalSafeLines(const QString& text);

// The progress of a join without a window, on standard error. On a terminal
// it is one line, rewritten in place, with the file in hand and the percent
// done, each file weighing as much as its size on the disk (when the sizes
// are known); elsewhere (a log, a pipe) it is one plain line per file.
class ConsoleProgress {
public:
    ConsoleProgress(FILE* stream, bool isTerminal);

    bool isTerminal() const { return m_isTerminal; }
    // The inputs in join order, and their sizes in bytes when known (empty
    // otherwise).
    void setInputs(const QStringList& inputs, const QList<qint64>& sizes);
    // The tools are on input (0-based) and have joined the share inputDone
    // (0 to 1) of it.
    void show(qsizetype input, double inputDone);
    // Ends the updating line, so that what follows starts on a line of its own.
    void finish();

private:
    QString lineFor(qsizetype input, double inputDone) const;

    FILE* m_stream;
    bool m_isTerminal;
    QStringList m_inputs;
    QList<qint64> m_sizesBefore; // of the inputs before each, and of all at the end
    qsizetype m_shownInput = -1;
    QString m_shownLine;
};

} // namespace tessaloop
