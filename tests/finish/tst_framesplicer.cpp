#include "AudioMakers.h"
#include "SpliceAudio.h"

#include "finish/BitReservoir.h"
#include "finish/FrameSplicer.h"
#include "finish/Layer3MainData.h"
#include "finish/Mp3Frames.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace tessaloop;
using namespace tessaloop::testing;

// A whole stream of audio, encoded once and in pieces.
struct Encodes {
    Pcm source;
    QByteArray single;
    QList<EncodingPiece> plan;
    QList<QByteArray> pieces;
};

class TestFrameSplicer : public QObject {
    Q_OBJECT
private slots:
    void splicesPiecesIntoOneStream_data();
    void splicesPiecesIntoOneStream();
    void takesAnIdenticalFrameFirst();
    void copiesTheReservoirWhereItFits_data();
    void copiesTheReservoirWhereItFits();
    void takesNothingWhereNoFrameFits_data();
    void takesNothingWhereNoFrameFits();
    void refusesWhatItCannotSplice_data();
    void refusesWhatItCannotSplice();
    void writesOnlyWhatIsFinal();
    void tellsAFailedWrite();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // 4 s of a kind of audio with one boundary in its middle; encoded once.
    const Encodes& twoPieces(int kbps, SignalKind kind = SignalKind::Music);

    QTemporaryDir m_folder;
    std::map<std::pair<int, SignalKind>, Encodes> m_twoPieces;
};

namespace {

constexpr int maySoundWorse = 1; // dB, in any 20 ms window

Encodes encode(const Pcm& source, const QList<qint64>& boundaries, int kbps, const QTemporaryDir& folder,
               const SpliceMargins& margins = measuredSpliceMargins)
{
    Encodes encodes{source, soxEncoded(source, kbps, folder.filePath(QStringLiteral("single.mp3"))),
                    planEncodingPieces(source.frames(), boundaries, margins), {}};
    for (const EncodingPiece& piece : encodes.plan)
        encodes.pieces.append(encodePiece(source, piece, kbps, folder.filePath(QStringLiteral("piece.mp3"))));
    return encodes;
}

bool allEncoded(const Encodes& encodes, qsizetype pieces)
{
    return !encodes.single.isEmpty() && encodes.plan.size() == pieces
           && std::none_of(encodes.pieces.begin(), encodes.pieces.end(), [](const QByteArray& piece) {
                  return piece.isEmpty();
              });
}

// The earlier piece's frames up to frame, then the later piece's from
// there on, nothing copied: what a splice without the reservoir makes.
QByteArray putTogether(const Encodes& encodes, qint64 frame)
{
    const int frameBytes = scanMp3Frames(encodes.single).firstHeader->frameBytes(); // at 48 kHz, all alike
    const qint64 laterFrom = (frame - encodes.plan[1].firstFrame) * frameBytes;
    return encodes.pieces[0].first(frame * frameBytes) + encodes.pieces[1].sliced(laterFrom);
}

// The later piece's frame, read.
Layer3MainData mainDataOf(const Encodes& encodes, qint64 frame)
{
    const int frameBytes = scanMp3Frames(encodes.single).firstHeader->frameBytes();
    return *readLayer3MainData(encodes.pieces[1].sliced((frame - encodes.plan[1].firstFrame) * frameBytes));
}

// How the later piece could take over at each frame that both pieces
// encoded, but its first and the earlier piece's last.
QList<TakeOverFrame> takeOverFrames(const Encodes& encodes)
{
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    FrameSplicer splicer(nowhere);
    const FrameRange overlap{encodes.plan[1].firstFrame + 1, encodes.plan[0].endSample / joinedFrameSamples};
    SplicePiece earlier = encodes.plan[0].withFrames(encodes.pieces[0]);
    earlier.handOverFrom = overlap.first;
    splicer.add(earlier);
    return splicer.takeOverFrames(encodes.plan[1].withFrames(encodes.pieces[1]), overlap);
}

// The earlier piece handing over from frame, the later taking over there.
void spliceAt(Encodes& encodes, qint64 frame)
{
    encodes.plan[0].handOverFrom = frame;
    encodes.plan[1].takeOver = {frame, frame + 1};
}

// The lowest, a middle and the highest bitrate the join offers.
void addBitrates()
{
    QTest::addColumn<int>("kbps");
    for (const int kbps : {32, 128, 320})
        QTest::addRow("%d kbps", kbps) << kbps;
}

QString why(const std::optional<ReservoirFault>& fault)
{
    return fault ? QStringLiteral("frame %1: %2").arg(fault->frame).arg(fault->why) : QString();
}

QString decibelsAt(const WindowLoss& loss)
{
    return QStringLiteral("%1 dB worse at %2 ms").arg(loss.lossDb, 0, 'f', 2).arg(loss.window * 20);
}

} // namespace

const Encodes& TestFrameSplicer::twoPieces(int kbps, SignalKind kind)
{
    const std::pair key{kbps, kind};
    if (!m_twoPieces.contains(key))
        m_twoPieces[key] = encode(makeSignal(kind, 4 * 48000), {84}, kbps, m_folder);
    return m_twoPieces[key];
}

// Boundaries in noise, a sweep, a pure tone, a quiet stretch and silence, at
// three bitrates, each spliced where the splicer chooses: every frame's main
// data in place, the sample count of one encode of the whole, and no window
// that sounds worse than the pieces do on their own there.
void TestFrameSplicer::splicesPiecesIntoOneStream_data()
{
    addBitrates();
}

void TestFrameSplicer::splicesPiecesIntoOneStream()
{
    QFETCH(int, kbps);
    // Boundaries as close as the measured margins let them be: 1.25 s.
    constexpr qint64 part = 60000;
    QList<Pcm> parts{makeSignal(SignalKind::Music, part)};
    QList<qint64> boundaries;
    for (const SignalKind kind : {SignalKind::Noise, SignalKind::Sweep, SignalKind::Tone, SignalKind::Quiet,
                                  SignalKind::Silence}) {
        boundaries.append((parts.size() * part + part / 2) / joinedFrameSamples);
        parts.append(makeSignal(kind, part));
    }
    parts.append(makeSignal(SignalKind::Music, part, 2));
    const Encodes encodes = encode(concatenated(parts), boundaries, kbps, m_folder);
    QVERIFY(allEncoded(encodes, 6));

    QList<SpliceStep> steps;
    const QByteArray spliced = spliceAll(encodes.plan, encodes.pieces, &steps);
    QVERIFY(!spliced.isEmpty());
    for (qsizetype index = 1; index < steps.size(); ++index) {
        QVERIFY(encodes.plan[index].takeOver.contains(steps[index].frame));
        qInfo("boundary in %s: taken over at frame %lld, %s, %d reservoir bytes copied",
              qPrintable(signalName(allSignalKinds()[index - 1])), steps[index].frame,
              steps[index].identical ? "the same frame" : "its reservoir fits", steps[index].reservoirBytes);
    }
    QVERIFY2(!findReservoirFault(spliced), qPrintable(why(findReservoirFault(spliced))));
    QCOMPARE(scanMp3Frames(spliced).frameCount, scanMp3Frames(encodes.single).frameCount);

    const Pcm decoded = decodeWithInfoFrame(spliced, encodes.source.frames(), path(QStringLiteral("spliced.mp3")));
    const Pcm single = decodeWithInfoFrame(encodes.single, encodes.source.frames(), path(QStringLiteral("whole.mp3")));
    QCOMPARE(decoded.frames(), encodes.source.frames());
    QCOMPARE(decoded.frames(), single.frames());
    const QList<double> splicedSnrs = windowSnrs(decoded, encodes.source);
    const WindowLoss joints
        = worstWindowLoss(splicedSnrs, worsePieceSnrs(encodes.source, encodes.plan, encodes.pieces, m_folder.path()));
    QVERIFY2(joints.lossDb <= maySoundWorse, qPrintable(decibelsAt(joints)));
    // Against one encode of the whole the later pieces' frames differ where
    // their encoders quantise differently, better in some windows, worse in
    // others; the worst window of all is no worse.
    const QList<double> singleSnrs = windowSnrs(single, encodes.source);
    const double worstSpliced = *std::min_element(splicedSnrs.begin(), splicedSnrs.end());
    const double worstSingle = *std::min_element(singleSnrs.begin(), singleSnrs.end());
    QVERIFY2(worstSpliced >= worstSingle - maySoundWorse,
             qPrintable(QStringLiteral("worst window %1 dB, single encode's %2 dB")
                            .arg(worstSpliced)
                            .arg(worstSingle)));
}

// A later piece whose lead-in reaches back to the stream's start encodes
// the same frames as the whole: the splice takes the first of them, and the
// stream is the single encode, byte for byte.
void TestFrameSplicer::takesAnIdenticalFrameFirst()
{
    const Encodes encodes = encode(makeSignal(SignalKind::Music, 3 * 48000), {30}, 128, m_folder);
    QVERIFY(allEncoded(encodes, 2));
    QCOMPARE(encodes.plan[1].firstFrame, 0);

    QList<SpliceStep> steps;
    const QByteArray spliced = spliceAll(encodes.plan, encodes.pieces, &steps);
    QVERIFY(steps.last().identical);
    QCOMPARE(steps.last().frame, encodes.plan[1].takeOver.first);
    QCOMPARE(spliced, encodes.single);
}

// At a frame that is not the earlier piece's, but whose reservoir fits: the
// reservoir's bytes are copied, and the joint cannot be heard. Put together
// without them, the frame decodes from the earlier piece's bytes.
void TestFrameSplicer::copiesTheReservoirWhereItFits_data()
{
    addBitrates();
}

void TestFrameSplicer::copiesTheReservoirWhereItFits()
{
    QFETCH(int, kbps);
    Encodes encodes = twoPieces(kbps);
    QVERIFY(allEncoded(encodes, 2));
    qint64 frame = -1;
    for (const TakeOverFrame& candidate : takeOverFrames(encodes)) {
        if (encodes.plan[1].takeOver.contains(candidate.frame) && candidate.fits && !candidate.identical
            && mainDataOf(encodes, candidate.frame).mainDataBegin > 0) {
            frame = candidate.frame;
            break;
        }
    }
    QVERIFY2(frame >= 0, "no frame of the range fits without being the same: the case cannot be made here");

    spliceAt(encodes, frame);
    QList<SpliceStep> steps;
    const QByteArray spliced = spliceAll(encodes.plan, encodes.pieces, &steps);
    QCOMPARE(steps.last().frame, frame);
    QVERIFY(!steps.last().identical);
    QCOMPARE(steps.last().reservoirBytes, mainDataOf(encodes, frame).mainDataBegin);
    QVERIFY2(!findReservoirFault(spliced), qPrintable(why(findReservoirFault(spliced))));

    const QList<double> pieces = worsePieceSnrs(encodes.source, encodes.plan, encodes.pieces, m_folder.path());
    const auto lossOf = [&](const QByteArray& stream) {
        const Pcm decoded = decodeWithInfoFrame(stream, encodes.source.frames(), path(QStringLiteral("joined.mp3")));
        return worstWindowLoss(windowSnrs(decoded, encodes.source), pieces);
    };
    const WindowLoss splicedLoss = lossOf(spliced);
    QVERIFY2(splicedLoss.lossDb <= maySoundWorse, qPrintable(decibelsAt(splicedLoss)));
    const QByteArray withoutReservoir = putTogether(encodes, frame);
    QVERIFY2(!findReservoirFault(withoutReservoir), "the layout fits; only the bytes are wrong");
    const WindowLoss garbled = lossOf(withoutReservoir);
    QVERIFY2(garbled.lossDb > 3 * maySoundWorse, qPrintable(decibelsAt(garbled)));
}

// A range where the later piece's reservoir does not fit: nothing is taken
// or written, and the piece may come again, here with a range that fits.
// Put together anyway, its main data would lie on the earlier piece's.
// At 32 kbps every frame of music fits: there the boundary is in noise.
void TestFrameSplicer::takesNothingWhereNoFrameFits_data()
{
    QTest::addColumn<int>("kbps");
    QTest::addColumn<SignalKind>("kind");
    QTest::newRow("32 kbps, noise") << 32 << SignalKind::Noise;
    QTest::newRow("128 kbps, music") << 128 << SignalKind::Music;
    QTest::newRow("320 kbps, music") << 320 << SignalKind::Music;
}

void TestFrameSplicer::takesNothingWhereNoFrameFits()
{
    QFETCH(int, kbps);
    QFETCH(SignalKind, kind);
    Encodes encodes = twoPieces(kbps, kind);
    QVERIFY(allEncoded(encodes, 2));
    qint64 frame = -1;
    for (const TakeOverFrame& candidate : takeOverFrames(encodes)) {
        if (!candidate.fits) {
            frame = candidate.frame;
            break;
        }
    }
    QVERIFY2(frame >= 0, "every frame that both pieces encoded fits: the case cannot be made here");
    const FrameRange planned = encodes.plan[1].takeOver;
    spliceAt(encodes, std::min(frame, planned.first));
    encodes.plan[1].takeOver = {frame, frame + 1};

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    FrameSplicer splicer(output);
    QCOMPARE(splicer.add(encodes.plan[0].withFrames(encodes.pieces[0])).result, SpliceStep::Result::Spliced);
    const QByteArray written = output.data();
    QCOMPARE(splicer.add(encodes.plan[1].withFrames(encodes.pieces[1])).result, SpliceStep::Result::NoFrameFits);
    QCOMPARE(output.data(), written);
    QCOMPARE(splicer.endFrame(), encodes.plan[0].endSample / joinedFrameSamples + 1);

    const auto fault = findReservoirFault(putTogether(encodes, frame));
    QVERIFY(fault);
    QCOMPARE(fault->frame, frame);
    QVERIFY2(fault->why.contains(QLatin1String("inside the main data of frame")), qPrintable(fault->why));

    encodes.plan[1].takeOver = planned;
    QCOMPARE(splicer.add(encodes.plan[1].withFrames(encodes.pieces[1])).result, SpliceStep::Result::Spliced);
    QVERIFY(splicer.finish());
    QVERIFY2(!findReservoirFault(output.data()), qPrintable(why(findReservoirFault(output.data()))));
    QCOMPARE(output.data().size(), encodes.single.size());
}

void TestFrameSplicer::refusesWhatItCannotSplice_data()
{
    QTest::addColumn<QByteArray>("frames"); // null: the later piece's own
    QTest::addColumn<qint64>("takeOverFrom"); // -1: the plan's
    QTest::addColumn<bool>("afterTheLast");
    QTest::addColumn<QString>("reasonSays");
    const QByteArray own;
    QTest::newRow("not audio") << QByteArray(2000, 'x') << qint64(-1) << false << QStringLiteral("not a frame");
    QTest::newRow("no frames") << QByteArray("") << qint64(-1) << false << QStringLiteral("holds no frames");
    QTest::newRow("cut short") << QByteArray("cut") << qint64(-1) << false << QStringLiteral("cut short");
    QTest::newRow("mono") << QByteArray("mono") << qint64(-1) << false << QStringLiteral("not of the same stream");
    QTest::newRow("a range before the hand-over")
        << own << qint64(0) << false << QStringLiteral("hands over from frame");
    QTest::newRow("after the last piece") << own << qint64(-1) << true << QStringLiteral("after the last piece");
}

// Nothing is taken of a piece that is refused; the right one is taken then.
void TestFrameSplicer::refusesWhatItCannotSplice()
{
    QFETCH(QByteArray, frames);
    QFETCH(qint64, takeOverFrom);
    QFETCH(bool, afterTheLast);
    QFETCH(QString, reasonSays);
    const Encodes& encodes = twoPieces(128);
    QVERIFY(allEncoded(encodes, 2));
    if (frames == "cut") {
        frames = encodes.pieces[1].chopped(100);
    } else if (frames == "mono") {
        const QString mono = path(QStringLiteral("mono.mp3"));
        // Frames alone: no Info frame, no tag.
        const QStringList monoFrames{QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"),
                                     QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                                     QStringLiteral("-write_xing"), QStringLiteral("0"),
                                     QStringLiteral("-id3v2_version"), QStringLiteral("0"),
                                     QStringLiteral("-f"), QStringLiteral("mp3")};
        QVERIFY(makeAudio(mono, QStringLiteral("sine=frequency=440:sample_rate=48000:duration=4"), monoFrames));
        QFile file(mono);
        QVERIFY(file.open(QIODevice::ReadOnly));
        frames = file.readAll();
    } else if (frames.isNull()) {
        frames = encodes.pieces[1];
    }

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    FrameSplicer splicer(output);
    SplicePiece first = encodes.plan[0].withFrames(encodes.pieces[0]);
    if (afterTheLast)
        first.handOverFrom.reset();
    QCOMPARE(splicer.add(first).result, SpliceStep::Result::Spliced);
    SplicePiece later = encodes.plan[1].withFrames(frames);
    if (takeOverFrom >= 0)
        later.takeOver.first = takeOverFrom;
    const SpliceStep step = splicer.add(later);
    QCOMPARE(step.result, SpliceStep::Result::Refused);
    QVERIFY2(step.why.contains(reasonSays), qPrintable(step.why));

    if (!afterTheLast) {
        QCOMPARE(splicer.add(encodes.plan[1].withFrames(encodes.pieces[1])).result, SpliceStep::Result::Spliced);
        QVERIFY(splicer.finish());
        QCOMPARE(output.data(), spliceAll(encodes.plan, encodes.pieces));
    }
}

// Each piece is written as far as no later splice can change it: the
// output grows piece by piece, and what it holds is never rewritten.
void TestFrameSplicer::writesOnlyWhatIsFinal()
{
    const Encodes encodes = encode(makeSignal(SignalKind::Music, 6 * 48000), {80, 160}, 128, m_folder);
    QVERIFY(allEncoded(encodes, 3));
    const QByteArray whole = spliceAll(encodes.plan, encodes.pieces);
    QVERIFY(!whole.isEmpty());
    const int frameBytes = scanMp3Frames(whole).firstHeader->frameBytes();

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    FrameSplicer splicer(output);
    for (qsizetype index = 0; index < encodes.plan.size(); ++index) {
        QCOMPARE(splicer.add(encodes.plan[index].withFrames(encodes.pieces[index])).result,
                 SpliceStep::Result::Spliced);
        QVERIFY(whole.startsWith(output.data()));
        if (const auto handOverFrom = encodes.plan[index].handOverFrom) {
            // A reservoir reaches back 511 bytes: two frames' main data areas here.
            QCOMPARE(output.data().size(), (*handOverFrom - 2) * frameBytes);
        }
    }
    QCOMPARE(output.data().size(), whole.size()); // the last piece is not held
    QVERIFY(splicer.finish());
    QCOMPARE(output.data(), whole);
}

void TestFrameSplicer::tellsAFailedWrite()
{
    const Encodes& encodes = twoPieces(128);
    QVERIFY(allEncoded(encodes, 2));
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full here");
    FrameSplicer splicer(full);
    const SpliceStep step = splicer.add(encodes.plan[0].withFrames(encodes.pieces[0]));
    QCOMPARE(step.result, SpliceStep::Result::Refused);
    QVERIFY2(step.why.contains(QLatin1String("Cannot write")), qPrintable(step.why));
    QCOMPARE(splicer.add(encodes.plan[1].withFrames(encodes.pieces[1])).result, SpliceStep::Result::Refused);
    QVERIFY(!splicer.finish());
}

QTEST_GUILESS_MAIN(TestFrameSplicer)
#include "tst_framesplicer.moc"
