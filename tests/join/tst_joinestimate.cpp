/*
 * Checks JoinEstimate, built for three inputs with their byte sizes or with none, against rows
 * that each give it one update and an elapsed time. Each row expects a whole length, whether that
 * whole is known, the seconds left and the share done, and an empty optional reads as none.
 */
#include "join/JoinEstimate.h"

#include <QtTest>

using namespace tessaloop;

class TestJoinEstimate : public QObject {
    Q_OBJECT
private slots:
    void reckonsTheWholeAndTheTimeLeft_data();
    void reckonsTheWholeAndTheTimeLeft();
};

// Lets a double column expect an empty optional through value_or; being negative, it matches no
// real length or time.
constexpr double none = -1;

void TestJoinEstimate::reckonsTheWholeAndTheTimeLeft_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<qsizetype>("input");
    QTest::addColumn<double>("joined");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("inHand");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<double>("whole");   // none: not reckoned yet
    QTest::addColumn<bool>("wholeKnown");
    QTest::addColumn<double>("left");    // none: not reckoned yet
    QTest::addColumn<double>("shareDone");

    // The sizes total 4000 bytes, so an input 0 of 1000 bytes lasting 10 s reckons the whole as 10
    // × 4000 / 1000 = 40 s, and 5 s joined is 5 / 40 = 0.125 done.
    const QList<qint64> three{1000, 1000, 2000};
    QTest::newRow("nothing known yet") << three << qsizetype(0) << 0.0 << 0.0 << 0.0 << 0.5 << none << false << none
                                       << 0.0;
    QTest::newRow("first length known, the rest by size")
        << three << qsizetype(0) << 5.0 << 0.0 << 10.0 << 0.5 << 40.0 << false << none << 0.125;
    // 10 s joined in 2 s runs at 5 s per second, so the 30 s still to join take 6 s.
    QTest::newRow("a second passed: speed and time left")
        << three << qsizetype(0) << 10.0 << 0.0 << 10.0 << 2.0 << 40.0 << false << 6.0 << 0.25;
    QTest::newRow("between inputs, the one in hand not yet open")
        << three << qsizetype(1) << 10.0 << 10.0 << 0.0 << 2.0 << 40.0 << false << 6.0 << 0.25;
    // Once the last input is open the whole is the 20 s before it plus its 30 s, 50 s; 25 s joined
    // in 5 s leaves 25 / 5 = 5 s.
    QTest::newRow("last input open: the whole is known")
        << three << qsizetype(2) << 25.0 << 20.0 << 30.0 << 5.0 << 50.0 << true << 5.0 << 0.5;
    // 50 s joined is past the 40 s reckoned: the row expects the whole to follow the joined
    // length, with 0 s left and 1.0 done.
    QTest::newRow("joined beyond the reckoning")
        << three << qsizetype(0) << 50.0 << 0.0 << 10.0 << 5.0 << 50.0 << false << 0.0 << 1.0;
    QTest::newRow("sizes unknown: by the inputs until the last")
        << QList<qint64>{} << qsizetype(1) << 15.0 << 10.0 << 10.0 << 2.0 << none << false << none << 1 / 3.0;
    // With no sizes, 10 s before plus 10 s in hand make 20 s; 15 / 20 = 0.75 done, and 5 s left at
    // 15 s per second is 1/3 s.
    QTest::newRow("sizes unknown, last input open")
        << QList<qint64>{} << qsizetype(2) << 15.0 << 10.0 << 10.0 << 1.0 << 20.0 << true << 1 / 3.0 << 0.75;
}

void TestJoinEstimate::reckonsTheWholeAndTheTimeLeft()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(qsizetype, input);
    QFETCH(double, joined);
    QFETCH(double, before);
    QFETCH(double, inHand);
    QFETCH(double, elapsed);
    QFETCH(double, whole);
    QFETCH(bool, wholeKnown);
    QFETCH(double, left);
    QFETCH(double, shareDone);

    JoinEstimate estimate(3, sizes);
    estimate.update({.input = input, .secondsJoined = joined, .secondsBefore = before, .secondsInHand = inHand},
                    elapsed);
    QCOMPARE(estimate.wholeSeconds().value_or(none), whole);
    QCOMPARE(estimate.wholeIsKnown(), wholeKnown);
    QCOMPARE(estimate.secondsLeft().value_or(none), left);
    QCOMPARE(estimate.shareDone(), shareDone);
}

QTEST_GUILESS_MAIN(TestJoinEstimate)
#include "tst_joinestimate.moc"
