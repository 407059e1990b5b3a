#include "AudioMakers.h"
#include "DecoderRun.h"
#include "JoinFixture.h"
#include "ReferenceDecode.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop::testing;

namespace {

// LAME encodes the same tone alike in free format and at a fixed bitrate,
// so both decode to nearly the same samples; one sample out of place
// already differs by more than 1/200 of full scale.
constexpr qint64 sampleTolerance = 1 << 19;

} // namespace

// Free-format MP3, which FFmpeg cannot read, decodes through sox to its
// true length (the WAV it was made from) between two ordinary inputs, its
// encoder delay and padding dropped as FFmpeg drops them from the same
// audio at a fixed bitrate.
class TestDecodeFreeFormat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void joinsWholeThroughSox_data();
    void joinsWholeThroughSox();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

void TestDecodeFreeFormat::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(makeAudio(path(QStringLiteral("before.mp3")),
                      QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.6"),
                      {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-f"),
                       QStringLiteral("mp3")}));
    QVERIFY(makeAudio(path(QStringLiteral("after.flac")),
                      QStringLiteral("sine=frequency=550:sample_rate=32000:duration=0.5"),
                      {QStringLiteral("-f"), QStringLiteral("flac")}));
}

void TestDecodeFreeFormat::joinsWholeThroughSox_data()
{
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("kbps");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("strayBytes");
    QTest::newRow("48000 stereo 320") << 48000 << 2 << 320 << QString() << QByteArray();
    QTest::newRow("44100 stereo 320, resampled") << 44100 << 2 << 320 << QString() << QByteArray();
    QTest::newRow("24000 mono 64, half-length frames") << 24000 << 1 << 64 << QString() << QByteArray();
    QTest::newRow("32000 stereo 256 behind an ID3v2 tag")
        << 32000 << 2 << 256 << QStringLiteral("Tagged") << QByteArray();
    // Found by its frames, not by where the file begins.
    QTest::newRow("44100 stereo 320 after a stray byte") << 44100 << 2 << 320 << QString() << QByteArray(1, 'x');
}

void TestDecodeFreeFormat::joinsWholeThroughSox()
{
    QFETCH(int, sampleRate);
    QFETCH(int, channels);
    QFETCH(int, kbps);
    QFETCH(QString, title);
    QFETCH(QByteArray, strayBytes);
    const QString free = path(QStringLiteral("free-%1-%2-%3.mp3").arg(sampleRate).arg(channels).arg(strayBytes.size()));
    const QString fixed = path(QStringLiteral("fixed-%1-%2.mp3").arg(sampleRate).arg(channels));
    QVERIFY(makeFreeFormatMp3(free, {.seconds = 1.234, .sampleRate = sampleRate, .channels = channels, .kbps = kbps},
                              660, title));
    QVERIFY(makeFixedBitrateMp3(fixed, free + QStringLiteral(".wav"), kbps));
    QVERIFY(writeFile(free, strayBytes + readFile(free)));

    const DecoderRun withoutSox = runDecoder({free});
    QCOMPARE(withoutSox.exitCode, 1);
    QCOMPARE(withoutSox.reports.size(), 1);
    QVERIFY2(withoutSox.reports.first().startsWith("fail noaudio "), withoutSox.reports.first().constData());
    QVERIFY(withoutSox.audio.isEmpty());

    const QByteArray before = decodeWithFfmpegProgram(path(QStringLiteral("before.mp3")));
    const QByteArray trueLength = decodeWithFfmpegProgram(free + QStringLiteral(".wav"));
    const QByteArray sameAudioFixed = decodeWithFfmpegProgram(fixed);
    const QByteArray after = decodeWithFfmpegProgram(path(QStringLiteral("after.flac")));
    const DecoderRun run = runDecoder({path(QStringLiteral("before.mp3")), free, path(QStringLiteral("after.flac"))},
                                      {.arguments = {QStringLiteral("--sox"), QStringLiteral("sox")}});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.reports, (QByteArrayList{okReport(before.size() / 8), okReport(trueLength.size() / 8),
                                          okReport(after.size() / 8)}));
    QCOMPARE(run.audio.size(), before.size() + trueLength.size() + after.size());
    QVERIFY(run.audio.startsWith(before));
    const QByteArray freePart = run.audio.mid(before.size(), trueLength.size());
    const qint64 difference = largestDifference(freePart, sameAudioFixed);
    QVERIFY2(difference >= 0 && difference <= sampleTolerance, qPrintable(QString::number(difference)));
    QVERIFY(run.audio.endsWith(after));
}

QTEST_GUILESS_MAIN(TestDecodeFreeFormat)
#include "tst_decodefreeformat.moc"
