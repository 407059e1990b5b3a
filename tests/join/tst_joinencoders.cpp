#include "AudioMakers.h"
#include "ChildProcesses.h"
#include "DecoderRun.h"
#include "JoinFixture.h"
#include "ToolRunner.h"

#include "finish/BitReservoir.h"
#include "finish/EncodedAudio.h"
#include "finish/Mp3Frames.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// Inputs long enough for three pieces (a minute each) and two joints: in
// a tone, in noise and in a quiet stretch, at the rates a join brings to
// 48000 Hz.
struct SourceFile {
    const char* name;
    const char* graph;
    int kbps;
};
const SourceFile sources[] = {
    {"tone.mp3", "sine=frequency=440:sample_rate=44100:duration=62,volume=0.5", 128},
    {"noise.mp3", "anoisesrc=color=pink:sample_rate=48000:duration=40:amplitude=0.3:seed=7", 192},
    {"quiet.mp3", "sine=frequency=1000:sample_rate=32000:duration=30,volume=0.001", 64},
};
constexpr qint64 sourceSeconds = 62 + 40 + 30;

// The MPEG frames of a joined file: after its ID3v2 tag and its Info frame,
// up to the end of its last whole frame.
QByteArray audioFramesOf(const QByteArray& file)
{
    qsizetype at = 0;
    if (file.startsWith("ID3") && file.size() >= 10) {
        const auto byte = [&](int index) { return qsizetype(file[index] & 0x7f); };
        at = 10 + (byte(6) << 21 | byte(7) << 14 | byte(8) << 7 | byte(9));
    }
    const auto info = parseMpegFrameHeader(QByteArrayView(file).sliced(at));
    if (!info)
        return {};
    at += info->frameBytes();
    return file.mid(at, scanMp3Frames(QByteArrayView(file).sliced(at)).wholeFrameBytes);
}

// What the ffmpeg program makes of a file: its samples at 48000 Hz stereo,
// and what it warns of.
struct PlayedFile {
    qint64 samples = 0;
    QByteArray warnings;
};

PlayedFile playWithFfmpeg(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("warning"),
                                            QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("s16le"),
                                            QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000))
        return {};
    return {ffmpeg.readAllStandardOutput().size() / 4, ffmpeg.readAllStandardError()};
}

QByteArray soxWarnings(const QString& path)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-V2"), path, QStringLiteral("-n")});
    sox.waitForFinished(60000);
    return sox.readAllStandardError();
}

QList<qint64> soxIdsOf(const QList<ChildProcess>& processes)
{
    QList<qint64> ids;
    for (const ChildProcess& process : processes) {
        if (process.name == QLatin1String("sox"))
            ids += process.id;
    }
    return ids;
}

} // namespace

// Joins encoded by several sox at once, the pieces spliced into one stream:
// as exact as one encoder's, sound at every frame, and ended whole and
// without a trace when the join is cancelled, fails or is killed.
class TestJoinEncoders : public QObject, private JoinFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void severalEncodersSpliceOneExactStream_data();
    void severalEncodersSpliceOneExactStream();
    void oneEncoderMakesTheBytesOfOneEncode();
    void endedJoinLeavesNothing_data();
    void endedJoinLeavesNothing();
    void killedJoinEndsEveryEncoder();

private:
    QString joinWith(int jobs, int kbps);

    QTemporaryDir m_sources;
    QStringList m_sourceFiles;
};

void TestJoinEncoders::initTestCase()
{
    QVERIFY(m_sources.isValid());
    for (const SourceFile& source : sources) {
        const QString file = m_sources.filePath(QLatin1String(source.name));
        QVERIFY(makeMp3(file, QLatin1String(source.graph), 2, source.kbps));
        m_sourceFiles << file;
    }
}

// The joined file of the sources with jobs encoders at kbps, moved out of
// the fixture's output folder.
QString TestJoinEncoders::joinWith(int jobs, int kbps)
{
    m_controls.files = m_sourceFiles;
    m_controls.bitrateText = QStringLiteral("%1 kbps").arg(kbps);
    m_job->setOptions({.jobs = jobs});
    join();
    if (m_dialogs.messageTexts() != QStringList{QStringLiteral("Done.")})
        return {};
    const QString kept = m_sources.filePath(QStringLiteral("joined %1 %2.mp3").arg(jobs).arg(kbps));
    QFile::remove(kept);
    return QFile::rename(joinedPath(), kept) ? kept : QString();
}

void TestJoinEncoders::severalEncodersSpliceOneExactStream_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("kbps");
    QTest::newRow("2 encoders, 128 kbps") << 2 << 128;
    QTest::newRow("3 encoders, 320 kbps") << 3 << 320;
    QTest::newRow("2 encoders, 32 kbps") << 2 << 32;
}

// The spliced file plays, in ffmpeg and sox, without a warning and exactly
// as long as one encoder's join of the same files; frame for frame as many;
// and every frame's main data lies inside the stream and in no other
// frame's bytes.
void TestJoinEncoders::severalEncodersSpliceOneExactStream()
{
    QFETCH(int, jobs);
    QFETCH(int, kbps);
    const QString spliced = joinWith(jobs, kbps);
    QVERIFY2(!spliced.isEmpty(), qPrintable(m_dialogs.messageTexts().join(QLatin1Char('\n'))));

    const PlayedFile played = playWithFfmpeg(spliced);
    QCOMPARE(played.warnings, QByteArray());
    QCOMPARE(played.samples, sourceSeconds * 48000);
    QCOMPARE(soxWarnings(spliced), QByteArray());

    const QByteArray frames = audioFramesOf(readFile(spliced));
    // As many frames as one encode of the whole makes: none of a lead-in,
    // a run-on or a flush.
    QCOMPARE(scanMp3Frames(frames).frameCount, (sourceSeconds * 48000 + lameEncoderDelay + 1151) / 1152);
    const auto fault = findReservoirFault(frames);
    QVERIFY2(!fault, qPrintable(fault ? fault->why : QString()));
}

// One encoder writes the file as a join always has: these bytes were made
// by a join of the same files (Debian 12's FFmpeg, LAME and SoX) before the
// join could use several encoders.
void TestJoinEncoders::oneEncoderMakesTheBytesOfOneEncode()
{
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 2.5, .sampleRate = 44100}),
                        tone(QStringLiteral("b.mp3"), {.seconds = 1.5, .channels = 1, .frequency = 660})};
    m_job->setOptions({.jobs = 1});
    join();
    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(QCryptographicHash::hash(readFile(joinedPath()), QCryptographicHash::Sha256).toHex(),
             QByteArray("0892b9a69612931a4ae7359846c1f64e70ff9ca478a8f8104604403817f95e4f"));
}

void TestJoinEncoders::endedJoinLeavesNothing_data()
{
    QTest::addColumn<bool>("cancel"); // else the second piece's sox fails
    QTest::newRow("cancelled while two sox encode") << true;
    QTest::newRow("failed while two sox encode") << false;
}

// While two sox encode pieces, a cancel (as the window's close) or a sox
// that fails ends every sox; nothing is left but the older Joined.mp3, and
// a failure is told in sox's words.
void TestJoinEncoders::endedJoinLeavesNothing()
{
    QFETCH(bool, cancel);
    if (!cancel) {
        // The sox of the first piece is the real one; the next fails, a
        // while after it has begun.
        bundleFakeTool(QStringLiteral("sox"), "#!/bin/sh\n"
                                              "for last; do :; done\n"
                                              "if [ \"$last\" != - ] || mkdir \"$0.first\" 2>/dev/null; then\n"
                                              "    exec sox \"$@\"\n"
                                              "fi\n"
                                              "sleep 1; echo 'sox FAIL sox: out of luck' >&2; exit 2\n");
    }
    m_controls.files = m_sourceFiles;
    const QString older = joinedPath();
    QVERIFY(writeFile(older, "an older join"));
    m_job->setOptions({.jobs = 2});
    QList<qint64> sawRunning;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QList<qint64> running = soxIdsOf(childProcesses());
        if (running.size() < 2)
            return;
        sawRunning = running;
        watch.stop();
        if (cancel)
            m_job->cancel(); // as when the window closes
    });
    watch.start(20);
    join();

    QCOMPARE(sawRunning.size(), 2);
    for (const qint64 id : sawRunning)
        QVERIFY(::kill(pid_t(id), 0) != 0);
    QCOMPARE(childProcesses().size(), 0);
    if (cancel) {
        QCOMPARE(m_dialogs.messages.size(), 0);
    } else {
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY2(m_dialogs.messages.first().text.endsWith(QLatin1String("sox FAIL sox: out of luck")),
                 qPrintable(m_dialogs.messages.first().text));
    }
    QCOMPARE(readFile(older), QByteArray("an older join"));
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
    QCOMPARE(entriesOf(tempPath()), QStringList());
}

// A join killed while two sox encode pieces takes them with it; what it
// leaves is its partial file, which the next join removes.
void TestJoinEncoders::killedJoinEndsEveryEncoder()
{
    const QString older = joinedPath();
    QVERIFY(writeFile(older, "an older join"));
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JOBS"), QStringLiteral("2"));
    helper.setProcessEnvironment(environment);
    helper.start(QDir(testBinaryDir()).filePath(QStringLiteral("joinkill_helper")),
                 QStringList{m_programFolder, outputFolder()} + m_sourceFiles);
    QVERIFY(helper.waitForStarted());
    const auto soxOfTheHelper = [&] {
        QList<qint64> ids;
        for (const ChildProcess& process : childProcessesOf(helper.processId())) {
            if (process.name == QLatin1String("sox"))
                ids += process.id;
        }
        return ids;
    };
    QTRY_VERIFY_WITH_TIMEOUT(soxOfTheHelper().size() == 2, 30000);
    const QList<qint64> encoders = soxOfTheHelper();
    helper.kill();
    QVERIFY(helper.waitForFinished(5000));
    for (const qint64 id : encoders)
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(id), 0) != 0, 5000);
    QCOMPARE(readFile(older), QByteArray("an older join"));

    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3})};
    join();
    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
}

QTEST_GUILESS_MAIN(TestJoinEncoders)
#include "tst_joinencoders.moc"
