#pragma once

#include <QStringList>

#include <cstdio>

namespace tessaloop {

// Gives each standard stream (input, output, error) that the program was
// started without ("tessaloop --join ... >&-") /dev/null, open for reading
// only. Left closed, its number would go to the next file or pipe the
// program opens, and what is printed for a script would land in that; this
// way a write to it fails, as one to the closed stream does.
void occupyClosedStandardStreams();

// Writes each text with terminator after it to stream, and flushes it; on
// a terminal the control characters a name may carry show as "?". Returns
// why the writing failed, in the system's words ("No space left on
// device"), or nothing when every byte went out.
QString writeRecords(FILE* stream, const QStringList& texts, char terminator);

// text with every control character (escape sequences, line breaks) shown
// as "?", so that a file's name cannot steer the terminal it is printed on.
QString terminalSafe(const QString& text);
// The same, line by line: the line breaks of a message ("\r\n", "\r" or
// "\n") stay, as "\n".
QString terminalSafeLines(const QString& text);

// Prints each text as "tessaloop: <text>" on stream: a box's line breaks
// as lines, and on a terminal without the control characters a file name
// may carry.
void printMessages(const QStringList& texts, FILE* stream);

// True when stream is a terminal (not a file or a pipe).
bool isTerminal(FILE* stream);

} // namespace tessaloop
