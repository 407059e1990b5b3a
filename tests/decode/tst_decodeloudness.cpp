#include "AudioMakers.h"
#include "AudioReadings.h"
#include "DecoderRun.h"
#include "JoinFixture.h"
#include "ReferenceDecode.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop::testing;

namespace {

// FFmpeg's meter and libebur128 read the same audio within a few hundredths
// of a unit; their true peak filters differ a little more.
constexpr double loudnessTolerance = 0.2;
constexpr double peakTolerance = 0.2;


const QStringList mp3{QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                      QStringLiteral("-b:a"), QStringLiteral("192k"), QStringLiteral("-f"), QStringLiteral("mp3")};

// The sample frames of each input in the decoder's run, from its reports.
QList<qint64> framesOf(const DecoderRun& run)
{
    QList<qint64> frames;
    for (const QByteArray& report : run.reports)
        frames.append(reportedFrames(report));
    return frames;
}

// The decoder's report lines that start with a word.
QByteArrayList detailsStarting(const DecoderRun& run, const QByteArray& word)
{
    QByteArrayList lines;
    for (const QByteArray& line : run.details) {
        if (line.startsWith(word + ' '))
            lines.append(line);
    }
    return lines;
}

// FFmpeg's reading of each input's stretch of the decoded audio.
QList<LoudnessReading> readEachInput(const DecoderRun& run)
{
    QList<LoudnessReading> readings;
    qint64 start = 0;
    for (const qint64 frames : framesOf(run)) {
        readings.append(readLoudness(rawDecodedAudioInput(), run.audio.mid(start * 8, frames * 8)).value_or(LoudnessReading{}));
        start += frames;
    }
    return readings;
}

} // namespace

// With --level the decoder brings each input to one loudness, its true peak
// kept at or below -1 dBTP, and changes nothing else: each input gives the
// same sample frames. Without it, each input keeps its loudness. Either
// way the decoder reports the loudness of all it wrote, as FFmpeg's meter
// reads it.
class TestDecodeLoudness : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void levelsEachInput_data();
    void levelsEachInput();
    void truePeakLimitsTheGain();
    void silenceStaysSilent();
    void reportsTheLoudnessOfAllItWrote();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    QStringList m_parts; // pink noise at -31, -14 and -23 LUFS
};

void TestDecodeLoudness::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QList<double> levels{-31, -14, -23};
    for (int part = 0; part < levels.size(); ++part) {
        m_parts.append(path(QStringLiteral("part%1.mp3").arg(part + 1)));
        QVERIFY(makeAudio(m_parts.last(), pinkNoiseGraph(levels[part], part + 1), mp3));
    }
}

void TestDecodeLoudness::levelsEachInput_data()
{
    QTest::addColumn<double>("target");
    QTest::newRow("-16 LUFS") << -16.0;
    QTest::newRow("-20 LUFS") << -20.0;
}

void TestDecodeLoudness::levelsEachInput()
{
    QFETCH(double, target);
    const DecoderRun plain = runDecoder(m_parts);
    const DecoderRun levelled = runDecoder(m_parts, {.arguments = {QStringLiteral("--level"), QString::number(target)}});
    QCOMPARE(levelled.exitCode, 0);
    QCOMPARE(framesOf(levelled), framesOf(plain));
    QCOMPARE(detailsStarting(levelled, "length").size(), m_parts.size());
    for (const LoudnessReading& part : readEachInput(levelled)) {
        QVERIFY2(qAbs(part.integrated - target) <= loudnessTolerance, qPrintable(QString::number(part.integrated)));
        QVERIFY2(part.truePeak <= -1 + peakTolerance, qPrintable(QString::number(part.truePeak)));
    }
}

// Clicks over quiet noise: to reach -16 LUFS they would need some 20 dB,
// and their peaks would pass full scale; they get as much as keeps their
// true peak at -1 dBTP, no limiter.
void TestDecodeLoudness::truePeakLimitsTheGain()
{
    const QString clicks = path(QStringLiteral("clicks.wav"));
    QVERIFY(makeAudio(clicks,
                      QStringLiteral("aevalsrc=0.5*lt(mod(n\\,4800)\\,3)+0.003*random(0):sample_rate=48000:duration=6"),
                      {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("pcm_s24le")}));
    const std::optional<LoudnessReading> original = readLoudness({QStringLiteral("-i"), QStringLiteral("file:") + clicks});
    QVERIFY(original && original->integrated < -30);
    const DecoderRun levelled = runDecoder({clicks}, {.arguments = {QStringLiteral("--level"), QStringLiteral("-16")}});
    QCOMPARE(levelled.exitCode, 0);
    const LoudnessReading part = readEachInput(levelled).value(0);
    QVERIFY2(qAbs(part.truePeak - -1) <= peakTolerance, qPrintable(QString::number(part.truePeak)));
    QVERIFY2(part.integrated < -20, qPrintable(QString::number(part.integrated)));
}

void TestDecodeLoudness::silenceStaysSilent()
{
    const QString silence = path(QStringLiteral("silence.wav"));
    QVERIFY(makeAudio(silence, QStringLiteral("anullsrc=sample_rate=48000:channel_layout=stereo,atrim=duration=2"),
                      {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}));
    const DecoderRun levelled = runDecoder({m_parts.first(), silence},
                                           {.arguments = {QStringLiteral("--level"), QStringLiteral("-16")}});
    QCOMPARE(levelled.exitCode, 0);
    QCOMPARE(framesOf(levelled).value(1), qint64(96000));
    const QByteArray silent = levelled.audio.right(96000 * 8);
    QCOMPARE(silent, QByteArray(silent.size(), '\0'));
}

// The last report's loudness is that of all the audio, for ReplayGain.
void TestDecodeLoudness::reportsTheLoudnessOfAllItWrote()
{
    const DecoderRun run = runDecoder(m_parts);
    QCOMPARE(run.exitCode, 0);
    const QByteArrayList reported = detailsStarting(run, "loudness").value(m_parts.size() - 1).split(' ');
    QCOMPARE(reported.size(), 3);
    const std::optional<LoudnessReading> whole = readLoudness(rawDecodedAudioInput(), run.audio);
    QVERIFY(whole);
    QVERIFY2(qAbs(reported[1].toDouble() - whole->integrated) <= loudnessTolerance, reported[1].constData());
    const double peakDb = 20 * std::log10(reported[2].toDouble());
    QVERIFY2(qAbs(peakDb - whole->truePeak) <= peakTolerance, qPrintable(QString::number(peakDb)));
    for (const LoudnessReading& part : readEachInput(run)) // each part as loud as it was made
        QVERIFY(part.integrated < -13 && part.integrated > -32);
}

QTEST_GUILESS_MAIN(TestDecodeLoudness)
#include "tst_decodeloudness.moc"
