#include "cli/ConsoleProgress.h"

#include "cli/StandardStreams.h"
#include "common/Paths.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

#include <sys/ioctl.h>
#include <unistd.h>

namespace tessaloop {

namespace {

// Redrawn at most this often, unless the file in hand changes: faster is
// only flicker.
constexpr double redrawInterval = 0.1;
// Fewer characters of a name than this tell nothing of it: the line then
// ends with the figures.
constexpr qsizetype shortestNameShown = 8;
const QString ellipsis = QStringLiteral("…");

ConsoleProgress::Clock steadyClockFromNow()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return double(timer->nsecsElapsed()) / 1e9; };
}

QString speedText(double timesRealTime)
{
    return QString::number(timesRealTime, 'f', timesRealTime < 10 ? 1 : 0) + QLatin1Char('x');
}

// name shortened in its middle so that it takes at most room characters.
QString elidedName(const QString& name, qsizetype room)
{
    if (name.size() <= room)
        return name;
    const qsizetype kept = std::max<qsizetype>(room - 1, 2);
    return name.left(kept - kept / 2) + ellipsis + name.right(kept / 2);
}

} // namespace

QString clockTime(double seconds)
{
    const qint64 whole = qint64(std::max(0.0, std::floor(seconds)));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

ProgressStyle progressStyleFor(FILE* stream)
{
    if (!isTerminal(stream))
        return ProgressStyle::PlainLines;
    const QByteArray terminal = qgetenv("TERM");
    return terminal.isEmpty() || terminal == "dumb" ? ProgressStyle::TerminalLines : ProgressStyle::RedrawnLine;
}

ConsoleProgress::ConsoleProgress(FILE* stream, ProgressStyle style, Clock clock)
    : m_stream(stream), m_style(style), m_clock(clock ? std::move(clock) : steadyClockFromNow())
{
}

void ConsoleProgress::setInputs(const QStringList& inputs, const QList<qint64>& sizes)
{
    m_inputs = inputs;
    m_estimate = JoinEstimate(inputs.size(), sizes);
}

void ConsoleProgress::show(const JoinProgress& progress)
{
    if (progress.input < 0 || progress.input >= m_inputs.size())
        return;
    const bool newInput = !m_shown || m_shown->input != progress.input;
    m_shown = progress;
    m_estimate.update(progress, m_clock());
    if (!redraws()) {
        if (newInput) {
            std::fprintf(m_stream, "%s\n", qPrintable(lineFor(QStringLiteral("Joining"))));
            std::fflush(m_stream);
        }
        return;
    }
    if (newInput || m_estimate.secondsElapsed() - m_drawnAt >= redrawInterval)
        redraw();
}

void ConsoleProgress::redraw()
{
    if (!redraws() || !m_shown)
        return;
    m_estimate.update(*m_shown, m_clock());
    draw(lineFor(QStringLiteral("Joining")));
}

void ConsoleProgress::finish(bool joined)
{
    if (redraws() && m_shown) {
        if (joined) {
            m_estimate.update(*m_shown, m_clock());
            draw(lineFor(QStringLiteral("Joined")));
        }
        std::fputs("\n", m_stream);
    }
    m_shown.reset();
    m_shownLine.clear();
    std::fflush(m_stream);
}

// "Joining 2/3" and the name alone where the line is not redrawn; on a
// terminal that redraws it the figures between them, and the name shortened
// to fit.
QString ConsoleProgress::lineFor(const QString& state) const
{
    const qsizetype input = m_shown->input;
    const QString counted = QStringLiteral("%1 %2/%3").arg(state).arg(input + 1).arg(m_inputs.size());
    const QString name = fileNameOf(m_inputs.value(input));
    if (m_style == ProgressStyle::PlainLines)
        return counted + QStringLiteral(": ") + name;
    if (m_style == ProgressStyle::TerminalLines)
        return counted + QStringLiteral(": ") + terminalSafe(name);
    const bool done = state == QLatin1String("Joined");
    const int percent = done ? 100 : int(std::min(m_estimate.shareDone() * 100.0, 99.0));
    const QString head = counted + QStringLiteral(" (%1%), ").arg(percent) + figures(done);
    if (done)
        return head;
    const int width = columns();
    if (width <= 0)
        return head + QStringLiteral(": ") + terminalSafe(name);
    const qsizetype room = width - 1 - head.size() - 2;
    if (room < std::min(shortestNameShown, name.size()))
        return head.left(width - 1);
    return head + QStringLiteral(": ") + elidedName(terminalSafe(name), room);
}

// Time spent, the audio, the speed and the time left, as far as known;
// once done, the audio joined alone.
QString ConsoleProgress::figures(bool done) const
{
    QStringList parts{clockTime(m_estimate.secondsElapsed())};
    QString audio = QStringLiteral("audio ") + clockTime(m_estimate.secondsJoined());
    const std::optional<double> whole = m_estimate.wholeSeconds();
    if (whole && !done)
        audio += QStringLiteral("/") + (m_estimate.wholeIsKnown() ? QString() : QStringLiteral("~")) + clockTime(*whole);
    parts.append(audio);
    if (const std::optional<double> speed = m_estimate.speed())
        parts.append(speedText(*speed));
    if (const std::optional<double> left = m_estimate.secondsLeft(); left && !done)
        parts.append(clockTime(std::ceil(*left)) + QStringLiteral(" left"));
    return parts.join(QStringLiteral(", "));
}

// Carriage return and "erase to the end of the line": the line is
// rewritten in place, however long the one before it was.
void ConsoleProgress::draw(const QString& line)
{
    m_drawnAt = m_estimate.secondsElapsed();
    if (line == m_shownLine)
        return;
    std::fprintf(m_stream, "\r%s\033[K", qPrintable(line));
    std::fflush(m_stream);
    m_shownLine = line;
}

int ConsoleProgress::columns() const
{
    if (m_columns)
        return *m_columns;
    winsize size{};
    if (::ioctl(::fileno(m_stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

} // namespace tessaloop
