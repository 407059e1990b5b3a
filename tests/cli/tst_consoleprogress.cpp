#include "cli/ConsoleProgress.h"

#include "CapturedStream.h"
#include "TerminalStream.h"

#include <QtTest>

using namespace tessaloop;
using tessaloop::testing::CapturedStream;
using tessaloop::testing::TerminalStream;

Q_DECLARE_METATYPE(tessaloop::ProgressStyle)

const QString longName = QStringLiteral("Chapter 01 - A rather long title for a chapter of an audiobook.mp3");

// What the tools tell, and when (seconds since the join began).
struct Told {
    double at;
    JoinProgress progress;
};

class TestConsoleProgress : public QObject {
    Q_OBJECT
private slots:
    void terminalLineGainsFiguresAsTheyBecomeKnown();
    void plainLinesOnePerFile_data();
    void plainLinesOnePerFile();
    void styleFollowsTheTerminal_data();
    void styleFollowsTheTerminal();
    void cleanup();
    void lineKeepsWithinTheTerminal_data();
    void lineKeepsWithinTheTerminal();
    void clockTimes_data();
    void clockTimes();
    void namesCannotSteerTheTerminal();

private:
    const std::optional<QByteArray> m_term =
        qEnvironmentVariableIsSet("TERM") ? std::optional(qgetenv("TERM")) : std::nullopt;
};

// Two inputs of 300 and 100 bytes, 60 s and 20 s of audio. The whole is
// reckoned from the sizes ("~") until the last input's length is known; the
// speed and the time left come once a second has passed; a drawing less than
// a tenth of a second after the last is left out; the last line says what
// was done.
void TestConsoleProgress::terminalLineGainsFiguresAsTheyBecomeKnown()
{
    CapturedStream captured;
    double now = 0;
    ConsoleProgress progress(captured.stream(), ProgressStyle::RedrawnLine, [&now] { return now; });
    progress.setInputs({QStringLiteral("/a/one.mp3"), QStringLiteral("/a/two.mp3")}, {300, 100});
    const QList<Told> told{
        {0.0, {.input = 0}},
        {0.5, {.input = 0, .inputDone = 0.25, .secondsJoined = 15, .secondsInHand = 60}},
        {2.0, {.input = 0, .inputDone = 1, .secondsJoined = 60, .secondsInHand = 60}},
        {2.05, {.input = 0, .inputDone = 1, .secondsJoined = 61, .secondsInHand = 60}},
        {2.5, {.input = 1, .secondsJoined = 61, .secondsBefore = 60, .secondsInHand = 20}},
        {3.0, {.input = 1, .inputDone = 1, .secondsJoined = 80, .secondsBefore = 60, .secondsInHand = 20}},
    };
    for (const Told& step : told) {
        now = step.at;
        progress.show(step.progress);
    }
    now = 3.2;
    progress.finish(true);
    QCOMPARE(QString::fromUtf8(captured.bytes()).split(QLatin1Char('\r')),
             QStringList({QString(),
                          QStringLiteral("Joining 1/2 (0%), 00:00:00, audio 00:00:00: one.mp3\033[K"),
                          QStringLiteral("Joining 1/2 (18%), 00:00:00, audio 00:00:15/~00:01:20: one.mp3\033[K"),
                          QStringLiteral("Joining 1/2 (75%), 00:00:02, audio 00:01:00/~00:01:20, 30x, "
                                         "00:00:01 left: one.mp3\033[K"),
                          QStringLiteral("Joining 2/2 (76%), 00:00:02, audio 00:01:01/00:01:20, 24x, "
                                         "00:00:01 left: two.mp3\033[K"),
                          QStringLiteral("Joining 2/2 (99%), 00:00:03, audio 00:01:20/00:01:20, 27x, "
                                         "00:00:00 left: two.mp3\033[K"),
                          QStringLiteral("Joined 2/2 (100%), 00:00:03, audio 00:01:20, 25x\033[K\n")}));
}

void TestConsoleProgress::plainLinesOnePerFile_data()
{
    QTest::addColumn<ProgressStyle>("style");
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("a log or a pipe: names as they are")
        << ProgressStyle::PlainLines << QByteArray("Joining 1/2: one.mp3\nJoining 2/2: two\x1b]0;x\a.mp3\n");
    QTest::newRow("a terminal that cannot redraw: names shown safely")
        << ProgressStyle::TerminalLines << QByteArray("Joining 1/2: one.mp3\nJoining 2/2: two?]0;x?.mp3\n");
}

// Where the line cannot be rewritten (a log, a pipe, a dumb terminal): a line
// per file, none rewritten, no figures that would only be out of date, and
// no carriage return or escape sequence of the progress's own.
void TestConsoleProgress::plainLinesOnePerFile()
{
    QFETCH(ProgressStyle, style);
    CapturedStream captured;
    ConsoleProgress progress(captured.stream(), style);
    progress.setInputs({QStringLiteral("/a/one.mp3"), QStringLiteral("/a/two\x1b]0;x\a.mp3")}, {});
    progress.show({.input = 0});
    progress.show({.input = 0, .inputDone = 0.5, .secondsJoined = 3, .secondsInHand = 6});
    progress.redraw();
    progress.show({.input = 1, .inputDone = 0.5});
    progress.finish(true);
    QTEST(captured.bytes(), "lines");
}

void TestConsoleProgress::styleFollowsTheTerminal_data()
{
    QTest::addColumn<bool>("onTerminal");
    QTest::addColumn<bool>("termSet");
    QTest::addColumn<QByteArray>("term");
    QTest::addColumn<ProgressStyle>("style");
    QTest::newRow("a file") << false << true << QByteArray("xterm-256color") << ProgressStyle::PlainLines;
    QTest::newRow("xterm") << true << true << QByteArray("xterm-256color") << ProgressStyle::RedrawnLine;
    QTest::newRow("linux console") << true << true << QByteArray("linux") << ProgressStyle::RedrawnLine;
    QTest::newRow("TERM=dumb") << true << true << QByteArray("dumb") << ProgressStyle::TerminalLines;
    QTest::newRow("TERM empty") << true << true << QByteArray() << ProgressStyle::TerminalLines;
    QTest::newRow("TERM unset") << true << false << QByteArray() << ProgressStyle::TerminalLines;
}

// TERM says what a terminal can do: one that is dumb, or says nothing, gets
// no escape sequence.
void TestConsoleProgress::styleFollowsTheTerminal()
{
    QFETCH(bool, onTerminal);
    QFETCH(bool, termSet);
    QFETCH(QByteArray, term);
    TerminalStream terminal;
    CapturedStream file;
    if (onTerminal && !terminal.isOpen())
        QSKIP("no pseudo-terminal can be opened here");
    if (termSet)
        qputenv("TERM", term);
    else
        qunsetenv("TERM");
    QTEST(progressStyleFor(onTerminal ? terminal.stream() : file.stream()), "style");
}

void TestConsoleProgress::cleanup()
{
    if (m_term)
        qputenv("TERM", *m_term);
    else
        qunsetenv("TERM");
}

void TestConsoleProgress::lineKeepsWithinTheTerminal_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("ending"); // of the line drawn
    QTest::newRow("wide") << 200 << QStringLiteral(": ") + longName;
    QTest::newRow("100 columns") << 100 << QStringLiteral("udiobook.mp3");
    QTest::newRow("80 columns: no sliver of the name") << 80 << QStringLiteral("00:00:02 left");
    QTest::newRow("narrower than the figures") << 40 << QString();
}

// A line longer than the terminal wraps, and a carriage return then goes
// back to its last row only: each redraw would leave a row behind. The name
// is shortened in its middle, or left out where only a few letters of it
// would fit; where even the figures do not fit, the line is cut.
void TestConsoleProgress::lineKeepsWithinTheTerminal()
{
    QFETCH(int, columns);
    QFETCH(QString, ending);
    CapturedStream captured;
    double now = 0;
    ConsoleProgress progress(captured.stream(), ProgressStyle::RedrawnLine, [&now] { return now; });
    progress.setColumns(columns);
    progress.setInputs({QStringLiteral("/book/") + longName}, {1000});
    now = 2;
    progress.show({.input = 0, .inputDone = 0.5, .secondsJoined = 30, .secondsInHand = 60});
    const QString line = QString::fromUtf8(captured.bytes()).remove(QLatin1Char('\r')).remove(QStringLiteral("\033[K"));
    const QString figures = QStringLiteral("Joining 1/1 (50%), 00:00:02, audio 00:00:30/00:01:00, 15x, 00:00:02 left");
    QVERIFY2(line.size() < columns, qPrintable(line));
    QVERIFY2(line.startsWith(figures.left(columns - 1)), qPrintable(line));
    QVERIFY2(line.endsWith(ending), qPrintable(line));
    if (columns == 100)
        QVERIFY2(line.size() == columns - 1 && line.contains(QStringLiteral(": Chapter 01")) && line.contains(u'…'),
                 qPrintable(line));
}

void TestConsoleProgress::clockTimes_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << 0.0 << QStringLiteral("00:00:00");
    QTest::newRow("not yet a second") << 0.99 << QStringLiteral("00:00:00");
    QTest::newRow("a minute less a bit") << 59.9 << QStringLiteral("00:00:59");
    QTest::newRow("an hour") << 3600.0 << QStringLiteral("01:00:00");
    QTest::newRow("a long audiobook") << 36.0 * 3600 + 61 << QStringLiteral("36:01:01");
    QTest::newRow("more than 99 hours") << 100.0 * 3600 << QStringLiteral("100:00:00");
    QTest::newRow("below zero") << -3.0 << QStringLiteral("00:00:00");
}

void TestConsoleProgress::clockTimes()
{
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    QCOMPARE(clockTime(seconds), shown);
}

void TestConsoleProgress::namesCannotSteerTheTerminal()
{
    QCOMPARE(terminalSafe(QStringLiteral("a\033]0;title\007b\nc\rd\u009be")), QStringLiteral("a?]0;title?b?c?d?e"));
    QCOMPARE(terminalSafe(QStringLiteral("Café – Track 1.mp3")), QStringLiteral("Café – Track 1.mp3"));
}

QTEST_GUILESS_MAIN(TestConsoleProgress)
#include "tst_consoleprogress.moc"
