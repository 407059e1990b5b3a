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

} // namespace tessaloop
