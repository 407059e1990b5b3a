/*
 * Tests that the measured encoder delay is the one sox adds, and that the completeness check on an
 * encoded stream names the right fault for truncated, mislabelled or non-audio input. initTestCase
 * encodes one second of a 440 Hz sine once, and rows with a null stream reuse it.
 */
#include "AudioMakers.h"
#include "AudioReadings.h"
#include "ReferenceDecode.h"

#include "finish/EncodedAudio.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestEncodedAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void encoderDelayIsWhatSoxAdds();
    void checksThatAllTheAudioIsThere_data();
    void checksThatAllTheAudioIsThere();

private:
    QTemporaryDir m_folder;
    QByteArray m_soxStream; // of soxSamples
};

namespace {

constexpr qint64 soxSamples = 48000;
// 128000 bit/s × 1152 samples / 48000 Hz / 8 = 384 bytes a frame.
constexpr int frameBytes = 384; // 128 kbps at 48000 Hz

// A sweep from 300 Hz to 9 kHz after a stretch of silence: it matches
// itself at one offset only.
Pcm chirpAfterSilence()
{
    constexpr int silence = 3000;
    constexpr int sweep = 9000;
    constexpr double startHz = 300;
    constexpr double endHz = 9000;
    Pcm pcm;
    // 3000 + 9000 + 3000 = 15000 frames, zeroed so the silences need no writes.
    pcm.bytes.fill('\0', qsizetype(silence + sweep + silence) * 8);
    for (int i = 0; i < sweep; ++i) {
        const double t = double(i) / 48000;
        // A linear chirp: frequency rises from 300 Hz by 8700 Hz over the sweep's 0.1875 s, and
        // the phase is its integral.
        const double phase = 2 * std::numbers::pi
                             * (startHz * t + (endHz - startHz) * t * t / (2.0 * sweep / 48000));
        // 1 << 29 is a quarter of full scale; both channels get the same sample.
        const qint32 sample = qint32(std::sin(phase) * (1 << 29));
        for (int channel = 0; channel < 2; ++channel)
            std::memcpy(pcm.bytes.data() + (qsizetype(silence + i) * 2 + channel) * 4, &sample, 4);
    }
    return pcm;
}

} // namespace

void TestEncodedAudio::initTestCase()
{
    m_soxStream = soxEncoded(pcmOfGraph(QStringLiteral("sine=frequency=440:duration=1")), 128,
                             m_folder.filePath(QStringLiteral("second.mp3")));
    QVERIFY(!m_soxStream.isEmpty());
}

// The delay is measured, not taken from documentation: the sweep goes
// through the join's own sox command line and comes back from FFmpeg,
// which, without an Info frame, plays the encoder's delay and its own.
void TestEncodedAudio::encoderDelayIsWhatSoxAdds()
{
    const Pcm source = chirpAfterSilence();
    const QString path = m_folder.filePath(QStringLiteral("chirp.mp3"));
    QVERIFY(encodeWithSox(source, 128, path));
    const Pcm decoded = decodeToPcm(path);
    QVERIFY(decoded.frames() > source.frames());
    // The offset of source within decoded, minus the decoder's own delay, leaves only what the
    // encoder added.
    const qint64 offset = bestLag(decoded, source, 3000);
    QCOMPARE(offset - mp3DecoderDelay, lameEncoderDelay);
}

void TestEncodedAudio::checksThatAllTheAudioIsThere_data()
{
    QTest::addColumn<QByteArray>("stream"); // null: sox's
    QTest::addColumn<qsizetype>("bytesCutOff");
    QTest::addColumn<qint64>("samplesFed");
    QTest::addColumn<QString>("reasonSays"); // empty: complete
    // A null array marks rows using sox's stream; the empty row's QByteArray("") is empty but not
    // null, so it is not replaced.
    const QByteArray sox;
    QTest::newRow("whole") << sox << qsizetype(0) << soxSamples << QString();
    QTest::newRow("the last frame cut off")
        << sox << qsizetype(frameBytes) << soxSamples << QStringLiteral("incomplete");
    QTest::newRow("the last three frames cut off")
        << sox << qsizetype(3 * frameBytes) << soxSamples << QStringLiteral("incomplete");
    // 192 bytes off leaves the stream ending halfway through a frame.
    QTest::newRow("half a last frame cut off")
        << sox << qsizetype(frameBytes / 2) << soxSamples << QStringLiteral("middle of a frame");
    QTest::newRow("told of more samples than it holds")
        << sox << qsizetype(0) << soxSamples + 1000 << QStringLiteral("incomplete");
    QTest::newRow("told of far fewer samples than it holds")
        << sox << qsizetype(0) << soxSamples - 4000 << QStringLiteral("longer");
    QTest::newRow("empty") << QByteArray("") << qsizetype(0) << soxSamples
                           << QStringLiteral("no MPEG audio frame");
    QTest::newRow("not audio") << QByteArray(4000, 'x') << qsizetype(0) << soxSamples
                               << QStringLiteral("no MPEG audio frame");
}

void TestEncodedAudio::checksThatAllTheAudioIsThere()
{
    QFETCH(QByteArray, stream);
    QFETCH(qsizetype, bytesCutOff);
    QFETCH(qint64, samplesFed);
    QFETCH(QString, reasonSays);
    if (stream.isNull())
        stream = m_soxStream;
    // chop removes bytes from the end of the stream.
    stream.chop(bytesCutOff);
    const QString reason = whyEncodedAudioIsIncomplete(scanMp3Frames(stream), samplesFed);
    if (reasonSays.isEmpty())
        QCOMPARE(reason, QString());
    else
        QVERIFY2(reason.contains(reasonSays), qPrintable(reason));
}

QTEST_GUILESS_MAIN(TestEncodedAudio)
#include "tst_encodedaudio.moc"
