#include "AudioMakers.h"
#include "ChildProcesses.h"
#include "SpliceAudio.h"

#include "finish/BitReservoir.h"
#include "finish/Mp3Frames.h"
#include "join/SplicedPieces.h"
#include "tools/ToolProcess.h"
#include "tools/encode/EncodingStage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

constexpr int maySoundWorse = 1; // dB, in any 20 ms window
constexpr int stageTimeout = 120000; // ms

// The splice, with what it was given and what it made of each piece; at
// one piece it may first say that no frame fits, without looking.
class RecordingSplice : public PieceConsumer {
public:
    explicit RecordingSplice(qsizetype noFrameFitsOnceAt = -1) : m_noFrameFitsAt(noFrameFitsOnceAt)
    {
        m_output.open(QIODevice::WriteOnly);
    }

    Answer take(const EncodedPiece& piece) override
    {
        given.append(piece);
        if (taken.size() == m_noFrameFitsAt) {
            m_noFrameFitsAt = -1;
            return Answer::NoFrameFits;
        }
        const Answer answer = m_splice.take(piece);
        if (answer == Answer::Taken) {
            taken.append(piece);
            steps.append(m_splice.lastStep());
        }
        return answer;
    }
    bool finish() override { return m_splice.finish(); }
    QString why() const override { return m_splice.why(); }

    const QByteArray& spliced() const { return m_output.data(); }

    QList<EncodedPiece> given;
    QList<EncodedPiece> taken;
    QList<SpliceStep> steps;

private:
    QBuffer m_output;
    SplicedPieces m_splice{m_output};
    qsizetype m_noFrameFitsAt;
};

// Audio of every kind the splice meets, two seconds each: with pieces of
// 150 frames (3.6 s), the boundaries fall in noise, a tone and silence.
Pcm testSignal()
{
    QList<Pcm> parts;
    for (const SignalKind kind : {SignalKind::Music, SignalKind::Noise, SignalKind::Sweep, SignalKind::Tone,
                                  SignalKind::Quiet, SignalKind::Silence})
        parts.append(makeSignal(kind, 2 * 48000));
    parts.append(makeSignal(SignalKind::Music, 2 * 48000, 2));
    return concatenated(parts);
}

PieceLayout layoutOf(qint64 pieceFrames)
{
    const SpliceMargins& margins = measuredSpliceMargins;
    return {pieceFrames, margins.leadInFrames, margins.runOnFrames, margins.settleFrames, margins.flushFrames};
}

EncodingPiece asPlanned(const EncodedPiece& piece)
{
    return {piece.firstFrame * joinedFrameSamples, piece.endSample, piece.firstFrame,
            {piece.takeOverFirst, piece.takeOverEnd}, piece.handOverFrom};
}

QString why(const std::optional<ReservoirFault>& fault)
{
    return fault ? QStringLiteral("frame %1: %2").arg(fault->frame).arg(fault->why) : QString();
}

QStringList namesOf(const QList<ChildProcess>& children)
{
    QStringList names;
    for (const ChildProcess& child : children)
        names.append(child.name);
    return names;
}

} // namespace

class TestEncodingStage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void splicesPiecesEncodedAtOnce_data();
    void splicesPiecesEncodedAtOnce();
    void encodesAgainWhereNoFrameFits();
    void oneEncoderMakesTodaysBytes_data();
    void oneEncoderMakesTodaysBytes();
    void failingEncoderEndsTheStage_data();
    void failingEncoderEndsTheStage();
    void cancelLeavesNoProcess();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // A writer of the stream, as the decoder is one: here cat, of the test
    // signal, then script if given (run by sh).
    std::unique_ptr<QProcess> writer(const QByteArray& thenScript = {}) const;
    // Runs stage on the test signal until it has ended; false when it
    // could not start or did not end.
    bool run(EncodingStage& stage, QProcess& writer) const;
    QString fakeSox(const QByteArray& script) const;

    QTemporaryDir m_folder;
    Pcm m_source;
    QString m_rawPath;
};

void TestEncodingStage::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_source = testSignal();
    m_rawPath = path(QStringLiteral("source.raw"));
    QFile raw(m_rawPath);
    QVERIFY(raw.open(QIODevice::WriteOnly) && raw.write(m_source.bytes) == m_source.bytes.size());
}

std::unique_ptr<QProcess> TestEncodingStage::writer(const QByteArray& thenScript) const
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral("sh"));
    process->setArguments({QStringLiteral("-c"), QStringLiteral("cat \"$0\"; ") + QString::fromLatin1(thenScript),
                           m_rawPath});
    process->setStandardInputFile(QProcess::nullDevice());
    ToolProcess::prepare(*process);
    return process;
}

bool TestEncodingStage::run(EncodingStage& stage, QProcess& writer) const
{
    stage.takeStreamFrom(writer);
    if (!stage.start())
        return false;
    writer.start();
    return QTest::qWaitFor([&] { return !stage.isRunning() && writer.state() == QProcess::NotRunning; },
                           stageTimeout);
}

QString TestEncodingStage::fakeSox(const QByteArray& script) const
{
    const QString program = path(QStringLiteral("sox-%1").arg(qHash(script)));
    QFile file(program);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script) < 0)
        return {};
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return program;
}

// A stream cut into pieces as it comes, encoded by two or three sox at
// once, spliced: every frame's main data in place, exactly the source's
// samples, no joint to be heard, and each part counted once in the
// progress; the audio held stays within its bound, and no sox is left.
void TestEncodingStage::splicesPiecesEncodedAtOnce_data()
{
    QTest::addColumn<int>("encoders");
    QTest::addColumn<qint64>("pieceFrames");
    QTest::addColumn<int>("kbps");
    QTest::newRow("2 encoders, 128 kbps") << 2 << qint64(150) << 128;
    QTest::newRow("3 encoders, 320 kbps") << 3 << qint64(150) << 320;
    // Held for three pieces, 2.2 MB: less than the stream's 5.4 MB.
    QTest::newRow("2 encoders, short pieces, 32 kbps") << 2 << qint64(60) << 32;
}

void TestEncodingStage::splicesPiecesEncodedAtOnce()
{
    QFETCH(int, encoders);
    QFETCH(qint64, pieceFrames);
    QFETCH(int, kbps);
    RecordingSplice splice;
    EncodingStage stage({QStringLiteral("sox"), QString::number(kbps), encoders, {}, layoutOf(pieceFrames), true},
                        &splice);
    const auto cat = writer();
    QVERIFY(run(stage, *cat));
    QVERIFY2(stage.result().succeeded(), qPrintable(stage.result().failureReason()));

    const qint64 wholePieces = m_source.frames() / (pieceFrames * joinedFrameSamples);
    QVERIFY(splice.taken.size() >= std::max<qint64>(3, wholePieces));
    QCOMPARE(splice.given.size(), splice.taken.size());
    const QByteArray& spliced = splice.spliced();
    QVERIFY2(!findReservoirFault(spliced), qPrintable(why(findReservoirFault(spliced))));

    const QByteArray single = soxEncoded(m_source, kbps, path(QStringLiteral("single.mp3")));
    QCOMPARE(scanMp3Frames(spliced).frameCount, scanMp3Frames(single).frameCount);
    const Pcm decoded = decodeWithInfoFrame(spliced, m_source.frames(), path(QStringLiteral("spliced.mp3")));
    QCOMPARE(decoded.frames(), m_source.frames());

    QList<EncodingPiece> plan;
    QList<QByteArray> pieces;
    for (const EncodedPiece& piece : splice.taken) {
        plan.append(asPlanned(piece));
        pieces.append(piece.frames);
    }
    const QList<double> splicedSnrs = windowSnrs(decoded, m_source);
    const WindowLoss joints = worstWindowLoss(splicedSnrs, worsePieceSnrs(m_source, plan, pieces, m_folder.path()));
    QVERIFY2(joints.lossDb <= maySoundWorse,
             qPrintable(QStringLiteral("%1 dB worse at %2 ms").arg(joints.lossDb).arg(joints.window * 20)));
    const QList<double> singleSnrs
        = windowSnrs(decodeWithInfoFrame(single, m_source.frames(), path(QStringLiteral("whole.mp3"))), m_source);
    QVERIFY(*std::min_element(splicedSnrs.begin(), splicedSnrs.end())
            >= *std::min_element(singleSnrs.begin(), singleSnrs.end()) - maySoundWorse);

    QCOMPARE(stage.secondsEncoded(), double(m_source.frames()) / 48000);
    QVERIFY(stage.peakHeldBytes() <= stage.heldLimit() + HeldAudio::chunkBytes);
    if (stage.heldLimit() < m_source.bytes.size())
        QVERIFY(stage.peakHeldBytes() < m_source.bytes.size());
    QCOMPARE(namesOf(childProcesses()), QStringList());
}

// A piece that no frame of its range lets follow the one before is encoded
// again from where that one began, and follows it at its first frame, which
// is the same: the stream is whole and exact.
void TestEncodingStage::encodesAgainWhereNoFrameFits()
{
    RecordingSplice splice(2);
    EncodingStage stage({QStringLiteral("sox"), QStringLiteral("128"), 2, {}, layoutOf(150), false}, &splice);
    const auto cat = writer();
    QVERIFY(run(stage, *cat));
    QVERIFY2(stage.result().succeeded(), qPrintable(stage.result().failureReason()));

    QCOMPARE(splice.given.size(), splice.taken.size() + 1);
    const EncodedPiece& again = splice.taken[2];
    QCOMPARE(again.firstFrame, splice.taken[1].firstFrame);
    QCOMPARE(again.takeOverFirst, splice.given[2].takeOverFirst);
    QCOMPARE(again.endSample, splice.given[2].endSample);
    QVERIFY(splice.steps[2].identical);
    QCOMPARE(splice.steps[2].frame, again.takeOverFirst);

    const QByteArray& spliced = splice.spliced();
    QVERIFY2(!findReservoirFault(spliced), qPrintable(why(findReservoirFault(spliced))));
    QCOMPARE(decodeWithInfoFrame(spliced, m_source.frames(), path(QStringLiteral("again.mp3"))).frames(),
             m_source.frames());
}

// One encoder is one sox over the whole stream into the file, as a join has
// always run it: the same bytes, progress followed or not.
void TestEncodingStage::oneEncoderMakesTodaysBytes_data()
{
    QTest::addColumn<bool>("followProgress");
    QTest::newRow("progress followed") << true;
    QTest::newRow("no progress") << false;
}

void TestEncodingStage::oneEncoderMakesTodaysBytes()
{
    QFETCH(bool, followProgress);
    const QString output = path(QStringLiteral("one encoder.mp3"));
    EncodingStage stage({QStringLiteral("sox"), QStringLiteral("128"), 1, output, layoutOf(150), followProgress});
    const auto cat = writer();
    QVERIFY(run(stage, *cat));
    QVERIFY2(stage.result().succeeded(), qPrintable(stage.result().failureReason()));
    QFile encoded(output);
    QVERIFY(encoded.open(QIODevice::ReadOnly));
    QCOMPARE(encoded.readAll(), soxEncoded(m_source, 128, path(QStringLiteral("today.mp3"))));
    QCOMPARE(stage.secondsEncoded(), followProgress ? double(m_source.frames()) / 48000 : 0.0);
}

// A sox that fails, first or while others run, ends the stage with its own
// words; every sox is ended, and the writer, its reader gone, ends too.
void TestEncodingStage::failingEncoderEndsTheStage_data()
{
    QTest::addColumn<QByteArray>("script"); // run by the fake sox; "$first" is made by the first
    QTest::addColumn<QString>("failure");
    const QByteArray firstIsReal = "mkdir \"$0.first\" 2>/dev/null && exec sox \"$@\"\n";
    const QByteArray noRoom = "echo \"sox FAIL formats: can't write to \\`-': no room\" >&2\n";
    const QString noRoomSaid = QStringLiteral("sox FAIL formats: can't write to `-': no room");
    QTest::newRow("the first exits 2") << "head -c 100000 > /dev/null\n" + noRoom + "exit 2\n" << noRoomSaid;
    QTest::newRow("a later one exits 2") << firstIsReal + "head -c 100000 > /dev/null\n" + noRoom + "exit 2\n"
                                         << noRoomSaid;
    QTest::newRow("a later one is killed")
        << firstIsReal + "head -c 100000 > /dev/null\nkill -9 $$\n"
        << QStringLiteral("sox was stopped before it had joined all the audio.");
    QTest::newRow("a later one stops reading") << firstIsReal + "head -c 100000 > /dev/null\nexit 0\n"
                                               << QStringLiteral("sox ended before all the audio was joined.");
}

void TestEncodingStage::failingEncoderEndsTheStage()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, failure);
    RecordingSplice splice;
    EncodingStage stage({fakeSox(script), QStringLiteral("128"), 2, {}, layoutOf(60), false}, &splice);
    QSignalSpy failed(&stage, &EncodingStage::failed);
    const auto cat = writer();
    QVERIFY(run(stage, *cat));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(stage.result().failure, failure);
    QVERIFY(!stage.result().succeeded());
    QCOMPARE(namesOf(childProcesses()), QStringList());
}

// Cancelled while two sox encode and the writer waits for room in the pipe:
// both sox are ended at once, and the writer ends as its reader is gone.
void TestEncodingStage::cancelLeavesNoProcess()
{
    RecordingSplice splice;
    // Takes its piece and waits, as a slow encoder would.
    const QString waitingSox = fakeSox("cat > /dev/null\nexec sleep 60\n");
    EncodingStage stage({waitingSox, QStringLiteral("128"), 2, {}, layoutOf(60), false}, &splice);
    const auto cat = writer();
    stage.takeStreamFrom(*cat);
    QVERIFY(stage.start());
    cat->start();
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(childProcesses()).count(QStringLiteral("sleep")), 2, 20000);
    QCOMPARE(cat->state(), QProcess::Running); // held back: three pieces are held at most

    stage.kill();
    QVERIFY(!stage.isRunning());
    QCOMPARE(namesOf(childProcesses()).count(QStringLiteral("sleep")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(cat->state(), QProcess::NotRunning, 20000);
    QCOMPARE(namesOf(childProcesses()), QStringList());
    QVERIFY(stage.result().crashed);
    QVERIFY(!stage.result().succeeded());
}

QTEST_GUILESS_MAIN(TestEncodingStage)
#include "tst_encodingstage.moc"
