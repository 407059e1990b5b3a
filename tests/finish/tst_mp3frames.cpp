/*
 * Checks scanMp3Frames and parseMpegFrameHeader against bytes that hold no frame, one second of
 * sox's 128 kbps output, streams that change bitrate or end early, and random header-like bytes.
 * initTestCase encodes that second once into m_soxStream, and every later test builds its input
 * from it, so it has to run first. walksWhatSoxWrote also has ffprobe count the frames of the file
 * that initTestCase left in m_folder, so that folder must outlive the test case.
 */
#include "AudioMakers.h"
#include "ToolRunner.h"

#include "finish/Mp3Frames.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestMp3Frames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findsNoFrameInWhatIsNoFrame_data();
    void findsNoFrameInWhatIsNoFrame();
    void walksWhatSoxWrote();
    void tellsFramesOfAnotherBitrate();
    void stopsWhereTheStreamStops_data();
    void stopsWhereTheStreamStops();
    void anyBytesKeepTheWalkInBounds();

private:
    QTemporaryDir m_folder;
    QByteArray m_soxStream; // one second at 128 kbps
};

namespace {

// MPEG-1 Layer III frames are 144 × bitrate / sample rate bytes: 144 × 128000 / 48000 = 384, and
// at that rate no frame needs a padding byte, so every frame sox writes has this size.
constexpr int soxFrameBytes = 384; // 128 kbps at 48000 Hz

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

} // namespace

void TestMp3Frames::initTestCase()
{
    m_soxStream = soxEncoded(pcmOfGraph(QStringLiteral("sine=frequency=440:duration=1")), 128,
                             m_folder.filePath(QStringLiteral("second.mp3")));
    QVERIFY(!m_soxStream.isEmpty());
}

// No header, or a free-format one: the walk cannot tell where its frame ends.
void TestMp3Frames::findsNoFrameInWhatIsNoFrame_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("header"); // a valid one, just not of a frame the walk can take
    QTest::newRow("no sync") << bytes({0xFF, 0x7B, 0x94, 0x64}) << false;
    QTest::newRow("reserved version") << bytes({0xFF, 0xEB, 0x94, 0x64}) << false;
    QTest::newRow("reserved layer") << bytes({0xFF, 0xF9, 0x94, 0x64}) << false;
    QTest::newRow("free format") << bytes({0xFF, 0xFB, 0x04, 0x64}) << true;
    QTest::newRow("bad bitrate") << bytes({0xFF, 0xFB, 0xF4, 0x64}) << false;
    QTest::newRow("reserved sample rate") << bytes({0xFF, 0xFB, 0x9C, 0x64}) << false;
    QTest::newRow("three bytes") << bytes({0xFF, 0xFB, 0x94}) << false;
    QTest::newRow("ID3 tag") << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) << false;
}

void TestMp3Frames::findsNoFrameInWhatIsNoFrame()
{
    QFETCH(QByteArray, input);
    // QTEST compares with the "header" column: of these rows only the free-format one parses, yet
    // the scan still finds no frame in it.
    QTEST(parseMpegFrameHeader(input).has_value(), "header");
    const Mp3FrameScan scan = scanMp3Frames(input);
    QCOMPARE(scan.frameCount, 0);
    QVERIFY(!scan.firstHeader);
    // With nothing found, the scan reports neither a whole-frame ending nor a cut frame.
    QVERIFY(!scan.endsWithWholeFrame());
    QVERIFY(!scan.endsInCutFrame);
}

// The frames as ffprobe counts them, each where the one before ends.
void TestMp3Frames::walksWhatSoxWrote()
{
    const QString path = m_folder.filePath(QStringLiteral("second.mp3"));
    const auto counted = runTool(QStringLiteral("ffprobe"),
                                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                  QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                                  QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    QVERIFY(counted);

    QList<qint64> offsets;
    // The callback gets each frame's index, offset and header; the index check shows it is called
    // once per frame, in order, from zero.
    const Mp3FrameScan scan = scanMp3Frames(m_soxStream, [&](qint64 index, qint64 offset, const MpegFrameHeader&) {
        QCOMPARE(index, offsets.size());
        offsets.append(offset);
    });
    QCOMPARE(scan.frameCount, counted->trimmed().toLongLong());
    QCOMPARE(offsets.size(), scan.frameCount);
    for (qsizetype index = 0; index < offsets.size(); ++index)
        QCOMPARE(offsets[index], index * soxFrameBytes);
    QVERIFY(scan.endsWithWholeFrame());
    QVERIFY(!scan.endsInCutFrame);
    QCOMPARE(scan.totalBytes, m_soxStream.size());
    QCOMPARE(scan.firstHeader->bitrateKbps, 128);
    QCOMPARE(scan.firstHeader->sampleRate, 48000);
    QVERIFY(!scan.mixedBitrates);
}

// sox's frames at another bitrate after them are of the same stream, but
// no longer of one bitrate.
void TestMp3Frames::tellsFramesOfAnotherBitrate()
{
    const QByteArray slower = soxEncoded(pcmOfGraph(QStringLiteral("sine=frequency=440:duration=0.2")), 64,
                                         m_folder.filePath(QStringLiteral("slower.mp3")));
    QVERIFY(!slower.isEmpty());
    // 128 kbps frames followed by 64 kbps frames: the walk takes all of them, firstHeader still
    // holds the first frame's bitrate, and mixedBitrates is set.
    const Mp3FrameScan scan = scanMp3Frames(m_soxStream + slower);
    QVERIFY(scan.endsWithWholeFrame());
    QCOMPARE(scan.firstHeader->bitrateKbps, 128);
    QVERIFY(scan.mixedBitrates);
}

void TestMp3Frames::stopsWhereTheStreamStops_data()
{
    QTest::addColumn<QByteArray>("tail"); // put in place of the last frame
    QTest::addColumn<int>("framesLost");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("cut");
    QTest::newRow("whole") << QByteArray() << 0 << true << false;
    QTest::newRow("half a last frame") << QByteArray("half") << 1 << false << true;
    // "TAG" plus 125 spaces is 128 bytes, an ID3v1 tag's size; the scan stops before it without
    // calling it a cut frame.
    QTest::newRow("an ID3v1 tag after it") << QByteArray("TAG").append(125, ' ') << 1 << false << false;
    // A frame header from another sample rate plus zero bytes: the scan does not count it, so the
    // stream neither ends whole nor in a cut frame.
    QTest::newRow("a 44.1 kHz frame after it") << bytes({0xFF, 0xFB, 0x90, 0x64}).append(413, '\0') << 1 << false
                                               << false;
    QTest::newRow("zeros after it") << QByteArray(soxFrameBytes, '\0') << 1 << false << false;
}

void TestMp3Frames::stopsWhereTheStreamStops()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, framesLost);
    QFETCH(bool, whole);
    QFETCH(bool, cut);
    QByteArray stream = m_soxStream;
    if (!tail.isEmpty()) {
        const qsizetype lastFrame = stream.size() - soxFrameBytes;
        stream.truncate(lastFrame);
        // "half" stands for the first half of the real last frame, so that row ends the stream in
        // a frame that is cut short.
        stream += tail == "half" ? m_soxStream.mid(lastFrame, soxFrameBytes / 2) : tail;
    }
    const Mp3FrameScan scan = scanMp3Frames(stream);
    // m_soxStream holds only whole 384-byte frames, so its size divided by 384 is its frame count,
    // less the frames that the tail replaced.
    QCOMPARE(scan.frameCount, m_soxStream.size() / soxFrameBytes - framesLost);
    QCOMPARE(scan.wholeFrameBytes, scan.frameCount * soxFrameBytes);
    QCOMPARE(scan.endsWithWholeFrame(), whole);
    QCOMPARE(scan.endsInCutFrame, cut);
}

// Every cut of a real stream, and bytes that are mostly frame headers with
// random lengths between them: no frame is reported past the end.
void TestMp3Frames::anyBytesKeepTheWalkInBounds()
{
    const auto verifyInBounds = [](const QByteArray& stream) {
        qint64 end = 0;
        // Every reported frame must begin where the last one ended and end inside the stream;
        // wholeFrameBytes must equal the last frame's end, or 0 when none is reported.
        const Mp3FrameScan scan = scanMp3Frames(stream, [&](qint64, qint64 offset, const MpegFrameHeader& header) {
            QCOMPARE(offset, end);
            end = offset + header.frameBytes();
            QVERIFY(end <= stream.size());
        });
        QCOMPARE(scan.wholeFrameBytes, end);
    };
    const QByteArray firstFrames = m_soxStream.left(8 * soxFrameBytes);
    // Every prefix of the first eight frames, 0 to 3072 bytes, including cuts inside a header.
    for (qsizetype length = 0; length <= firstFrames.size(); ++length)
        verifyInBounds(firstFrames.left(length));

    // A fixed seed makes the 2000 random rounds the same on every run.
    QRandomGenerator random(20240613);
    for (int round = 0; round < 2000; ++round) {
        QByteArray stream;
        while (stream.size() < 4096) {
            // Keeping the first byte and the top three bits of the second makes every header start
            // with the 11-bit frame sync, while its version, layer, bitrate and other fields are
            // random.
            stream += bytes({0xFF, 0xE0 | int(random.bounded(32)), int(random.bounded(256)), int(random.bounded(256))});
            stream += QByteArray(random.bounded(1500), char(random.bounded(256)));
        }
        verifyInBounds(stream.left(random.bounded(4096)));
    }
}

QTEST_GUILESS_MAIN(TestMp3Frames)
#include "tst_mp3frames.moc"
