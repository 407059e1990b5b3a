#include "finish/PiecePlan.h"

#include <QtTest>

using namespace tessaloop;

class TestPiecePlan : public QObject {
    Q_OBJECT
private slots:
    void cutsAtFrameBoundaries();
    void leadInStopsAtTheStart();
    void refusesBoundariesWithoutRoom_data();
    void refusesBoundariesWithoutRoom();
};

namespace {

constexpr SpliceMargins margins{.leadInFrames = 42, .runOnFrames = 21, .settleFrames = 8, .flushFrames = 4};
constexpr qint64 tenSeconds = 480000;

} // namespace

// Each encoder starts on a frame boundary of the whole, so that its frames
// are the whole's; each piece but the last runs on, and hands over where
// the next one may take over.
void TestPiecePlan::cutsAtFrameBoundaries()
{
    const QList<EncodingPiece> pieces = planEncodingPieces(tenSeconds, {100, 250}, margins);
    QCOMPARE(pieces.size(), 3);

    QCOMPARE(pieces[0].firstSample, 0);
    QCOMPARE(pieces[0].endSample, (100 + 21) * 1152);
    QVERIFY(pieces[0].takeOver.isEmpty());

    QCOMPARE(pieces[1].firstFrame, 100 - 42);
    QCOMPARE(pieces[1].firstSample, (100 - 42) * 1152);
    QCOMPARE(pieces[1].takeOver.first, 100 - 42 + 8);
    QCOMPARE(pieces[1].takeOver.end, 100 + 21 - 4);
    QCOMPARE(pieces[0].handOverFrom, pieces[1].takeOver.first);
    QCOMPARE(pieces[1].endSample, (250 + 21) * 1152);
    QCOMPARE(pieces[1].handOverFrom, pieces[2].takeOver.first);

    QCOMPARE(pieces[2].firstSample, (250 - 42) * 1152);
    QCOMPARE(pieces[2].endSample, tenSeconds);
    QVERIFY(!pieces[2].handOverFrom);
}

// A boundary within the first lead-in: the later piece starts where the
// stream does, as the first one does.
void TestPiecePlan::leadInStopsAtTheStart()
{
    const QList<EncodingPiece> pieces = planEncodingPieces(tenSeconds, {30}, margins);
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces[1].firstSample, 0);
    QCOMPARE(pieces[1].takeOver.first, 8);
}

void TestPiecePlan::refusesBoundariesWithoutRoom_data()
{
    QTest::addColumn<QList<qint64>>("boundaries");
    QTest::newRow("take-over ranges overlap") << QList<qint64>{100, 150};
    QTest::newRow("out of order") << QList<qint64>{250, 100};
    QTest::newRow("run-on past the end") << QList<qint64>{400};
}

void TestPiecePlan::refusesBoundariesWithoutRoom()
{
    QFETCH(QList<qint64>, boundaries);
    QVERIFY(planEncodingPieces(tenSeconds, boundaries, margins).isEmpty());
}

QTEST_GUILESS_MAIN(TestPiecePlan)
#include "tst_pieceplan.moc"
