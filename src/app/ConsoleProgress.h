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
// of the audio done (when the lengths of the inputs are known); elsewhere
// (a log, a pipe) it is one plain line per file.
class ConsoleProgress {
public:
    ConsoleProgress(FILE* stream, bool isTerminal);

    bool isTerminal() const { return m_isTerminal; }
    // The inputs in join order, and their lengths in seconds when known
    // (empty otherwise).
    void setInputs(const QStringList& inputs, const QList<double>& seconds);
    // The tools are on input (0-based) and have encoded secondsJoined of
    // audio so far.
    void show(qsizetype input, double secondsJoined);
    // Ends the updating line, so that what follows starts on a line of its own.
    void finish();

private:
    QString lineFor(qsizetype input, double secondsJoined) const;

    FILE* m_stream;
    bool m_isTerminal;
    QStringList m_inputs;
    double m_totalSeconds = 0;
    qsizetype m_shownInput = -1;
    QString m_shownLine;
};

} // namespace tessaloop
