/*
 * Tests the pure helpers behind the wait display. BarCreep gives a step per move and a target for
 * the bar, barMoveAt maps a poll count to a move index, and waitingText builds the counter text.
 * tst_commandrunner sees the same numbers from the outside.
 */
#include "tools/WaitDisplay.h"

#include <QtTest>

using namespace tessaloop;

class TestWaitDisplay : public QObject {
    Q_OBJECT
private slots:
    void creep_data();
    void creep();
    void creepStopsAtTarget();
    void movePolls_data();
    void movePolls();
    void counterText_data();
    void counterText();
};

void TestWaitDisplay::creep_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("target");
    // The rows fit step = 10/count and target = value + 100/count − step, each rounded half to
    // even: for four files, 10/4 = 2.5 gives step 2, and 25 − 2 gives target 23.
    QTest::newRow("one file") << 0 << 1 << 10 << 90;
    QTest::newRow("four files: 2.5 rounds to even 2") << 0 << 4 << 2 << 23;
    QTest::newRow("twenty files: no move") << 0 << 20 << 0 << 5;
    QTest::newRow("eight files: target 11.5 rounds to even 12") << 0 << 8 << 1 << 12;
    QTest::newRow("join's own run, three files") << 100 << 3 << 3 << 130;
    QTest::newRow("forty files: target 2.5 rounds to even 2") << 0 << 40 << 0 << 2;
    QTest::newRow("forty files: target 3.5 rounds to even 4") << 1 << 40 << 0 << 4;
    QTest::newRow("three files") << 0 << 3 << 3 << 30;
}

void TestWaitDisplay::creep()
{
    QFETCH(int, value);
    QFETCH(int, count);
    const BarCreep creep = BarCreep::forProgress(value, count);
    QTEST(creep.step, "step");
    QTEST(creep.target, "target");
    // Move 0 shows the starting value unchanged.
    QCOMPARE(creep.valueAtMove(0, value), double(value));
}

void TestWaitDisplay::creepStopsAtTarget()
{
    const BarCreep creep = BarCreep::forProgress(0, 4);
    QList<double> shown;
    for (int move = 0; move <= 13; ++move)
        shown << creep.valueAtMove(move, 0);
    // Each move adds 2 until 22 + 2 would pass 23; from then on the value stays at the target.
    QCOMPARE(shown, (QList<double>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23, 23}));
}

void TestWaitDisplay::movePolls_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("move");
    // -1 means no move at this poll; the moves fit one every 150 polls from poll 50: 50 gives 0,
    // 200 gives 1, 350 gives 2.
    QTest::newRow("before the counter") << 49 << -1;
    QTest::newRow("first counter poll") << 50 << 0;
    QTest::newRow("between moves") << 199 << -1;
    QTest::newRow("second move") << 200 << 1;
    QTest::newRow("third move") << 350 << 2;
}

void TestWaitDisplay::movePolls()
{
    QFETCH(int, ticks);
    QTEST(barMoveAt(ticks), "move");
}

void TestWaitDisplay::counterText_data()
{
    QTest::addColumn<QString>("progressText");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("expected");
    // The counter is ticks − 50, joined to the text by ", " or shown bare when the text is empty;
    // 60 ticks give 10.
    QTest::newRow("first") << QStringLiteral("Processing: c.mp3") << 50
                           << QStringLiteral("Processing: c.mp3, Please wait.. 0");
    QTest::newRow("tenth") << QStringLiteral("Progress Bar") << 60
                           << QStringLiteral("Progress Bar, Please wait.. 10");
    QTest::newRow("empty text") << QString() << 60 << QStringLiteral("Please wait.. 10");
}

void TestWaitDisplay::counterText()
{
    QFETCH(QString, progressText);
    QFETCH(int, ticks);
    QTEST(waitingText(progressText, ticks), "expected");
}

QTEST_GUILESS_MAIN(TestWaitDisplay)
#include "tst_waitdisplay.moc"
