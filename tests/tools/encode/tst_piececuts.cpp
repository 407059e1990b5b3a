/*
 * Checks that a stream cut into pieces as its audio arrives, without its length known, gives the
 * same pieces that planEncodingPieces makes of the whole stream. It also checks that a layout is
 * workable only when its pieces leave the splice enough room, and how HeldAudio keeps its bytes in
 * chunks that are released from the front. The cutting test starts from cuts.first() and cuts
 * again while the stream reaches the current piece's cutAt(). It then ends the last piece at the
 * stream's length and hands the boundaries it found to the plan for comparison.
 */
#include "finish/PiecePlan.h"
#include "tools/encode/HeldAudio.h"
#include "tools/encode/PieceCuts.h"

#include <QtTest>

#include <cstring>

using namespace tessaloop;

class TestPieceCuts : public QObject {
    Q_OBJECT
private slots:
    void cutsAsThePlanOfTheWholeStream_data();
    void cutsAsThePlanOfTheWholeStream();
    void piecesLeaveRoomForTheSplice_data();
    void piecesLeaveRoomForTheSplice();
    void heldAudioKeepsWhatIsNeeded();
};

namespace {

// Takes a piece length in frames and adds the four splice margins, in the order the layout's brace
// initialiser takes them.
PieceLayout layoutOf(qint64 pieceFrames, const SpliceMargins& margins = measuredSpliceMargins)
{
    return {pieceFrames, margins.leadInFrames, margins.runOnFrames, margins.settleFrames, margins.flushFrames};
}

} // namespace

// Cut as its audio comes, without its length known, a stream is the pieces
// that the splice's plan makes of the whole, a boundary every pieceFrames.
void TestPieceCuts::cutsAsThePlanOfTheWholeStream_data()
{
    QTest::addColumn<qint64>("samples");
    // Lengths are in samples, counted in frames of 1152 samples: a piece is 100 frames, matching
    // the layoutOf(100) used by the test.
    constexpr qint64 piece = 100 * 1152;
    constexpr qint64 runOn = 21 * 1152;
    QTest::newRow("shorter than a piece") << piece / 2;
    // This row and the next lie one sample apart around a piece plus its run-on, so a cut one
    // sample early or late changes the piece count and the plan comparison fails.
    QTest::newRow("a piece and not all of its run-on") << piece + runOn - 1;
    QTest::newRow("a piece and its run-on") << piece + runOn;
    QTest::newRow("pieces and a part") << 5 * piece + 12345;
    // A stream of exactly seven pieces, so that its end falls on a boundary.
    QTest::newRow("on a boundary") << 7 * piece;
}

void TestPieceCuts::cutsAsThePlanOfTheWholeStream()
{
    QFETCH(qint64, samples);
    const PieceCuts cuts(layoutOf(100));
    // A piece is cut only once the stream has reached the cutAt() sample of the last piece, as a
    // live cutter must wait for that much audio. end() then closes the last piece at the final
    // length.
    QList<StreamPiece> pieces{cuts.first()};
    while (samples >= cuts.cutAt(pieces.last()))
        pieces.append(cuts.cut(pieces.last()));
    PieceCuts::end(pieces.last(), samples);

    // Each piece after the first starts owning audio at a boundary, so its ownFirstSample divided
    // by the frame size is that boundary in frames, the form planEncodingPieces takes.
    QList<qint64> boundaries;
    for (qsizetype index = 1; index < pieces.size(); ++index)
        boundaries.append(pieces[index].ownFirstSample / joinedFrameSamples);
    const QList<EncodingPiece> plan = planEncodingPieces(samples, boundaries, measuredSpliceMargins);
    QCOMPARE(plan.size(), pieces.size());
    // owned is where the previous piece's own span ended. Each own span must start there and the
    // last must end at the stream's length, so the spans cover the stream without a gap or an
    // overlap.
    qint64 owned = 0;
    for (qsizetype index = 0; index < plan.size(); ++index) {
        QCOMPARE(pieces[index].firstFrame, plan[index].firstFrame);
        QCOMPARE(pieces[index].firstSample(), plan[index].firstSample);
        QCOMPARE(pieces[index].endSample, plan[index].endSample);
        QCOMPARE(pieces[index].handOverFrom, plan[index].handOverFrom);
        // The first piece takes over from nothing, so its take-over range is not compared.
        if (index > 0) {
            QCOMPARE(pieces[index].takeOverFirst, plan[index].takeOver.first);
            QCOMPARE(pieces[index].takeOverEnd, plan[index].takeOver.end);
        }
        QCOMPARE(pieces[index].ownFirstSample, owned);
        owned = pieces[index].ownEndSample.value();
    }
    QCOMPARE(owned, samples);
}

void TestPieceCuts::piecesLeaveRoomForTheSplice_data()
{
    QTest::addColumn<qint64>("pieceFrames");
    QTest::addColumn<bool>("workable");
    // A take-over range must start after the one before it ends.
    QTest::newRow("a minute") << qint64(2500) << true;
    // The rows put the bound between 51 frames, which is workable, and 50, which is not.
    QTest::newRow("as short as can be") << qint64(51) << true;
    QTest::newRow("a frame too short") << qint64(50) << false;
    QTest::newRow("none") << qint64(0) << false;
}

void TestPieceCuts::piecesLeaveRoomForTheSplice()
{
    QFETCH(qint64, pieceFrames);
    QFETCH(bool, workable);
    QCOMPARE(layoutOf(pieceFrames).isWorkable(), workable);
    // An unworkable layout is only checked for being refused.
    if (!workable)
        return;
    // Where it is, the splice's plan of the whole takes such pieces.
    const qint64 samples = 10 * pieceFrames * joinedFrameSamples;
    QList<qint64> boundaries;
    // Boundaries fall every pieceFrames while a boundary plus 21 frames still fits. For
    // pieceFrames 51 the stream is 510 frames long, so the boundaries are 51, 102 and so on up to
    // 459: nine boundaries, which should give ten planned pieces.
    for (qint64 boundary = pieceFrames; (boundary + 21) * joinedFrameSamples <= samples; boundary += pieceFrames)
        boundaries.append(boundary);
    QCOMPARE(planEncodingPieces(samples, boundaries, measuredSpliceMargins).size(), boundaries.size() + 1);
}

// Bytes come in chunks and go from the front; what is still held reads the
// same across the chunks' edges.
void TestPieceCuts::heldAudioKeepsWhatIsNeeded()
{
    HeldAudio audio;
    QByteArray stream;
    // The loop writes into the free space HeldAudio offers and commits only what was written,
    // until the stream passes three chunks. Each write is capped near 300000 bytes and grows by
    // one byte on each pass, so the writes end at shifting offsets against the chunk edges.
    for (int part = 0; stream.size() < 3 * HeldAudio::chunkBytes + 100; ++part) {
        const auto space = audio.space();
        const qsizetype bytes = std::min<qsizetype>(qsizetype(space.size()), 300000 + part);
        for (qsizetype at = 0; at < bytes; ++at)
            space[at] = char((stream.size() + at) * 7 % 251);
        stream.append(space.data(), bytes);
        audio.commit(bytes);
    }
    QCOMPARE(audio.end(), stream.size());
    const qint64 edge = HeldAudio::chunkBytes;
    // bytesAt() stays inside one chunk: asked for 100 bytes starting 10 before a chunk's end, it
    // gives only those 10. copy() joins the bytes across the edge.
    QCOMPARE(audio.bytesAt(edge - 10, 100).size(), 10); // to the chunk's end
    QCOMPARE(audio.copy(edge - 10, edge + 90), stream.mid(edge - 10, 100));

    // Releasing up to 5 bytes past the chunk edge moves begin() there, and a byte before begin()
    // reads as empty.
    audio.releaseBefore(edge + 5);
    QCOMPARE(audio.begin(), edge + 5);
    QVERIFY(audio.bytesAt(edge + 4, 1).isEmpty());
    QCOMPARE(audio.copy(edge + 5, audio.end()), stream.mid(edge + 5));
    // Once everything up to end() is released, nothing is held, and a read at end() gives an empty
    // view.
    audio.releaseBefore(audio.end());
    QCOMPARE(audio.heldBytes(), 0);
    QVERIFY(audio.bytesAt(audio.end(), 1).isEmpty());
}

QTEST_GUILESS_MAIN(TestPieceCuts)
#include "tst_piececuts.moc"
