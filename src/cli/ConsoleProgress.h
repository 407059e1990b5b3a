#pragma once

#include "cli/StandardStreams.h"
#include "join/JoinEstimate.h"

#include <QList>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>

namespace tessaloop {

// A span of seconds as hh:mm:ss, its part of a second left out.
QString clockTime(double seconds);

// How the progress of a join is shown on a stream.
enum class ProgressStyle {
    PlainLines,    // no terminal (a log, a pipe): a line per file, its name as it is
    TerminalLines, // a terminal that cannot redraw a line: a line per file, its name shown safely
    RedrawnLine,   // a terminal: one line rewritten in place, with the figures
};

// The style that stream takes. A terminal whose TERM is "dumb", empty or
// unset (an editor's shell buffer, a serial console) is promised nothing
// but printed characters and line breaks: no escape sequence, and not even
// a carriage return, which some of them show as "^M" or leave the old text
// behind; it gets the plain lines, one per file.
ProgressStyle progressStyleFor(FILE* stream);

// The progress of a join without a window, on standard error. On a terminal
// it is one line, rewritten in place and kept within the terminal's width:
//   Joining 2/3 (45%), 00:00:12, audio 00:13:30/~00:30:00, 67x, 00:00:15 left: two.mp3
// the file in hand, the share done, the time spent, the audio joined of the
// whole ("~" while the whole is reckoned from the sizes of the inputs not yet
// opened), the speed as a multiple of real time and, once it can be
// reckoned, the time left. Elsewhere (a log, a pipe, a terminal that cannot
// redraw) it is one plain line per file, "Joining 2/3: two.mp3".
class ConsoleProgress {
public:
    // Seconds since the join began.
    using Clock = std::function<double()>;

    // clock: a steady clock started now, unless given.
    ConsoleProgress(FILE* stream, ProgressStyle style, Clock clock = {});

    bool redraws() const { return m_style == ProgressStyle::RedrawnLine; }
    // The inputs in join order, and their sizes in bytes when known (empty
    // otherwise).
    void setInputs(const QStringList& inputs, const QList<qint64>& sizes);
    // The terminal's width in columns; by default it is asked of the
    // terminal at each drawing.
    void setColumns(int columns) { m_columns = columns; }

    void show(const JoinProgress& progress);
    // Draws the line again, its time spent moved on.
    void redraw();
    // Ends the updating line, so that what follows starts on a line of its
    // own; a join that was done says so on it, with its figures.
    void finish(bool joined);

private:
    QString lineFor(const QString& state) const;
    QString figures(bool done) const;
    void draw(const QString& line);
    int columns() const;

    FILE* m_stream;
    ProgressStyle m_style;
    Clock m_clock;
    QStringList m_inputs;
    JoinEstimate m_estimate{0, {}};
    std::optional<JoinProgress> m_shown;
    QString m_shownLine;
    double m_drawnAt = -1;
    std::optional<int> m_columns;
};

} // namespace tessaloop
