/*
 * Runs real programs through CommandRunner::runAndWait and checks the ToolResult it returns along
 * with what it records on a RecordingProgress bar. The arguments after the bar are the progress
 * text, a starting value and a file count; 100 and 3 match the "join's own run" row of
 * tst_waitdisplay. runAndWait must keep the event loop turning while it waits, since the cancel
 * test's timer fires during the call. A runner that has been cancelled starts no further program.
 */
#include "tools/CommandRunner.h"

#include "FakeJoinControls.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace tessaloop;
using tessaloop::testing::RecordingProgress;

class TestCommandRunner : public QObject {
    Q_OBJECT
private slots:
    void quickProcessLeavesBarAlone();
    void exitCodeAndErrorOutput();
    void cannotStartReturnsNegativeAtOnce();
    void counterFromPollFifty_data();
    void counterFromPollFifty();
    void cancelKillsTheProcess();
};

void TestCommandRunner::quickProcessLeavesBarAlone()
{
    RecordingProgress bar;
    bar.setText(QStringLiteral("Processing: a.mp3"));
    // Clearing after setText leaves only what runAndWait itself records: for a program that ends
    // before poll 50, that is the given text set once more and no value.
    bar.texts.clear();
    const ToolResult result = CommandRunner().runAndWait(QStringLiteral("true"), {}, &bar,
                                                        bar.text(), 33, 3);
    QVERIFY(result.succeeded());
    QVERIFY(bar.values.isEmpty());
    QCOMPARE(bar.texts, QStringList{QStringLiteral("Processing: a.mp3")});
}

void TestCommandRunner::exitCodeAndErrorOutput()
{
    const ToolResult result = CommandRunner().runAndWait(
        QStringLiteral("ls"), {QStringLiteral("/no such folder; touch pwned")});
    QVERIFY(result.started);
    QCOMPARE(result.exitCode, 2);
    QVERIFY(!result.succeeded());
    QVERIFY(result.errorOutput.contains(QLatin1String("/no such folder; touch pwned")));
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
}

void TestCommandRunner::cannotStartReturnsNegativeAtOnce()
{
    RecordingProgress bar;
    bar.texts.clear();
    QElapsedTimer clock;
    clock.start();
    const ToolResult result = CommandRunner().runAndWait(
        QStringLiteral("/nonexistent/tool"), {}, &bar, QStringLiteral("x"), 0, 1);
    // A program that cannot start gives up at once, before any poll, so not even the text is set
    // again.
    QVERIFY(clock.elapsed() < 100);
    QVERIFY(!result.started);
    QCOMPARE(result.exitCode, ToolResult::noExitCode);
    QVERIFY(bar.texts.isEmpty());
    QVERIFY(bar.values.isEmpty());
}

void TestCommandRunner::counterFromPollFifty_data()
{
    QTest::addColumn<QString>("progressText");
    QTest::addColumn<QString>("atPollSixty");
    QTest::addColumn<QString>("atEnd");
    QTest::newRow("with text") << QStringLiteral("Processing: c.mp3")
                               << QStringLiteral("Processing: c.mp3, Please wait.. 10")
                               << QStringLiteral("Processing: c.mp3");
    QTest::newRow("empty text") << QString() << QStringLiteral("Please wait.. 10")
                                << QStringLiteral("Progress Bar");
}

// A real wait of about 6.5 seconds: the counter appears at the 50th poll.
void TestCommandRunner::counterFromPollFifty()
{
    QFETCH(QString, progressText);
    RecordingProgress bar;
    bar.texts.clear();
    const ToolResult result = CommandRunner().runAndWait(
        QStringLiteral("sleep"), {QStringLiteral("6.5")}, &bar, progressText, 100, 3);
    QVERIFY(result.succeeded());
    // More than 11 entries make sure index 10 exists and the last entry is the final text rather
    // than a counter; on failure the message lists every entry, joined by '|'.
    QVERIFY2(bar.texts.size() > 11, qPrintable(bar.texts.join(QLatin1Char('|'))));
    QVERIFY(bar.texts.at(0).endsWith(QLatin1String("Please wait.. 0")));
    QTEST(bar.texts.at(10), "atPollSixty");
    QTEST(bar.texts.last(), "atEnd");
    // Poll 50 sets the starting value again; the first move is at poll 200.
    QCOMPARE(bar.values, QList<double>{100});
}

void TestCommandRunner::cancelKillsTheProcess()
{
    CommandRunner runner;
    QTimer::singleShot(300, [&runner] { runner.cancel(); });
    QElapsedTimer clock;
    clock.start();
    const ToolResult result = runner.runAndWait(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(result.started);
    QVERIFY(result.crashed);
    QVERIFY(!result.succeeded());
    // The cancel stays in force: the same runner refuses the next run without starting it.
    QVERIFY(!runner.runAndWait(QStringLiteral("true"), {}).started);
}

QTEST_GUILESS_MAIN(TestCommandRunner)
#include "tst_commandrunner.moc"
