#include "AudioMakers.h"
#include "DecoderRun.h"
#include "JoinFixture.h"
#include "ReferenceDecode.h"
#include "TagBytes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop::testing;

namespace {

// The ffmpeg program mixes channels in the input's own sample format (the
// 5.1 mix of a 16-bit WAV is rounded to 16 bits), the decoder in floating
// point: their samples may differ by about one step of 16-bit audio (65536
// in 32 bits). A wrong mix or rate differs by millions.
constexpr qint64 sampleTolerance = 2 * 65536;

struct Fixture {
    const char* name;
    QString lavfiGraph;
    QStringList outputOptions;
};

QStringList mp3Options(int channels, int kbps, bool header = true)
{
    QStringList options{QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"),
                        QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("%1k").arg(kbps)};
    if (!header)
        options += {QStringLiteral("-write_xing"), QStringLiteral("0")};
    return options + QStringList{QStringLiteral("-f"), QStringLiteral("mp3")};
}

QString tone(int sampleRate, double seconds)
{
    return QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(sampleRate).arg(seconds);
}

// Six channels, each with a tone of its own, so that a wrong mix shows.
const QString sixTones = QStringLiteral(
    "aevalsrc=0.2*sin(2*PI*300*t)|0.2*sin(2*PI*500*t)|0.2*sin(2*PI*700*t)|0.2*sin(2*PI*900*t)"
    "|0.2*sin(2*PI*1100*t)|0.2*sin(2*PI*1300*t):channel_layout=5.1:sample_rate=32000:duration=1.3");

const QList<Fixture> fixtures{
    {"mp3 44100 stereo, LAME header", tone(44100, 1.37), mp3Options(2, 128)},
    {"mp3 44100 mono, no header", tone(44100, 1.37), mp3Options(1, 64, false)},
    {"mp3 48000 stereo, LAME header", tone(48000, 0.91), mp3Options(2, 192)},
    {"mp3 32000 mono, LAME header", tone(32000, 1.1), mp3Options(1, 48)},
    {"mp3 22050 stereo, no header", tone(22050, 2.01), mp3Options(2, 64, false)},
    {"mp3 8000 mono, LAME header", tone(8000, 0.77), mp3Options(1, 32)},
    {"wav 96000 stereo", tone(96000, 1.3), {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
                                            QStringLiteral("wav")}},
    {"wav 5.1 32000", sixTones, {QStringLiteral("-f"), QStringLiteral("wav")}},
    {"flac 11025 mono", tone(11025, 1.3), {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-f"),
                                           QStringLiteral("flac")}},
    {"flac 48000 stereo", tone(48000, 1.3), {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
                                             QStringLiteral("flac")}},
    {"aac in mp4 44100 stereo (priming)", tone(44100, 1.3),
     {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"),
      QStringLiteral("-f"), QStringLiteral("mp4")}},
    {"opus in ogg (pre-skip)", tone(48000, 1.3),
     {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libopus"),
      QStringLiteral("-f"), QStringLiteral("ogg")}},
};

// The frequency of a tone from the sign changes of its samples.
double toneFrequency(const QList<qint32>& samples, qsizetype from, qsizetype count)
{
    int changes = 0;
    for (qsizetype at = from + 1; at < from + count; ++at)
        changes += (samples.at(at - 1) < 0) != (samples.at(at) < 0) ? 1 : 0;
    return changes / 2.0 / (double(count) / 48000);
}

} // namespace

// Each input decodes to exactly the sample frames, and the same audio, that
// the ffmpeg program decodes from it with the join's arguments of today.
class TestDecodeCounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void countMatchesFfmpegProgram_data();
    void countMatchesFfmpegProgram();
    void inputsFollowOneAnotherWithNothingBetween();
    void monoReachesBothSidesWhole();
    void changesOfRateAndChannelsKeepTheTone();
    void tagsAroundTheAudioLeaveItAsItIs_data();
    void tagsAroundTheAudioLeaveItAsItIs();

private:
    QString fixturePath(int index) const { return m_folder.filePath(QStringLiteral("input%1").arg(index)); }

    QTemporaryDir m_folder;
};

void TestDecodeCounts::initTestCase()
{
    QVERIFY(m_folder.isValid());
    for (int index = 0; index < fixtures.size(); ++index) {
        const Fixture& fixture = fixtures.at(index);
        QVERIFY2(makeAudio(fixturePath(index), fixture.lavfiGraph, fixture.outputOptions), fixture.name);
    }
}

void TestDecodeCounts::countMatchesFfmpegProgram_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < fixtures.size(); ++index)
        QTest::newRow(fixtures.at(index).name) << index;
}

void TestDecodeCounts::countMatchesFfmpegProgram()
{
    QFETCH(int, index);
    const QByteArray reference = decodeWithFfmpegProgram(fixturePath(index));
    QVERIFY(!reference.isEmpty());
    const DecoderRun run = runDecoder({fixturePath(index)});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.reports, QByteArrayList{okReport(reference.size() / 8)});
    QCOMPARE(run.audio.size(), reference.size());
    const qint64 difference = largestDifference(run.audio, reference);
    QVERIFY2(difference <= sampleTolerance, qPrintable(QString::number(difference)));
}

void TestDecodeCounts::inputsFollowOneAnotherWithNothingBetween()
{
    const QList<int> order{0, 7, 1, 8, 0};
    QStringList paths;
    QByteArray reference;
    QByteArrayList reports;
    for (const int index : order) {
        paths.append(fixturePath(index));
        const QByteArray alone = decodeWithFfmpegProgram(fixturePath(index));
        reference += alone;
        reports.append(okReport(alone.size() / 8));
    }
    const DecoderRun run = runDecoder(paths);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.reports, reports);
    QCOMPARE(run.audio.size(), reference.size());
    QVERIFY(largestDifference(run.audio, reference) <= sampleTolerance);
}

// A plain stereo downmix lowers mono by 3 dB; here it is taken whole.
void TestDecodeCounts::monoReachesBothSidesWhole()
{
    const QString path = m_folder.filePath(QStringLiteral("mono.wav"));
    QVERIFY(makeAudio(path, QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):sample_rate=48000:duration=0.5"),
                      {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}));
    const DecoderRun run = runDecoder({path});
    QCOMPARE(run.reports, QByteArrayList{okReport(24000)});
    const StereoSamples samples = stereoSamples(run.audio);
    QCOMPARE(samples.left, samples.right);
    const qint32 peak = *std::max_element(samples.left.cbegin(), samples.left.cend());
    const double fullScale = 2147483648.0;
    QVERIFY2(qAbs(peak / fullScale - 0.5) < 0.001, qPrintable(QString::number(peak / fullScale)));
}

// Three MP3 streams one after the other in one file: 44100 Hz mono, 48000 Hz
// stereo, 22050 Hz mono. Each part keeps its 440 Hz at its length.
void TestDecodeCounts::changesOfRateAndChannelsKeepTheTone()
{
    QByteArray joined;
    const QList<QPair<int, int>> parts{{44100, 1}, {48000, 2}, {22050, 1}};
    for (const auto& [sampleRate, channels] : parts) {
        const QString part = m_folder.filePath(QStringLiteral("part%1.mp3").arg(sampleRate));
        QVERIFY(makeAudio(part, tone(sampleRate, 0.6), mp3Options(channels, 64, false)));
        joined += readFile(part);
    }
    const QString path = m_folder.filePath(QStringLiteral("changing.mp3"));
    QVERIFY(writeFile(path, joined));
    const DecoderRun run = runDecoder({path});
    QCOMPARE(run.exitCode, 0);
    const qint64 partFrames = 28800;
    // Each part brings its own encoder delay and padding: at most two frames
    // of 1152 samples at 44100 Hz, 1254 at 48000 Hz.
    const qint64 slack = 3 * 2 * 1254;
    QVERIFY2(run.frames() >= 3 * partFrames && run.frames() <= 3 * partFrames + slack,
             qPrintable(QString::number(run.frames())));
    QCOMPARE(reportedFrames(run.reports.value(0)), run.frames());
    const StereoSamples samples = stereoSamples(run.audio);
    const qsizetype window = 9600;
    for (int part = 0; part < parts.size(); ++part) {
        const double frequency = toneFrequency(samples.right, part * run.frames() / 3 + window / 2, window);
        QVERIFY2(qAbs(frequency - 440) < 6, qPrintable(QStringLiteral("part %1: %2 Hz").arg(part).arg(frequency)));
    }
}

// Tags at the end longer than a sixteenth of the audio make FFmpeg take the
// file for several joined ones and ignore its LAME header (the encoder delay
// and padding stay in, as silence at a joint); the decoder shows it the
// audio alone. Many ID3v2 frames in front cost FFmpeg time that grows with
// their square; the decoder shows it the audio after them.
void TestDecodeCounts::tagsAroundTheAudioLeaveItAsItIs_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("inTheMiddle"); // of the audio, in the reference too
    const QByteArray none;
    QTest::newRow("ID3v1 after 0.126 s") << 0.126 << none << id3v1Tag() << none;
    QTest::newRow("4 KiB of APEv2 after 1 s") << 1.0 << none << apeTag(4096, false) << none;
    QTest::newRow("APEv2 with its header, then ID3v1") << 1.0 << none << apeTag(3000, true) + id3v1Tag() << none;
    QTest::newRow("Lyrics3, then ID3v1") << 0.126 << none << lyrics3v2Tag() + id3v1Tag() << none;
    QTest::newRow("30,000 ID3v2 frames before") << 0.5 << id3v2TagOfFrames(30000) << none << none;
    // The audio is found by its frames, wherever it starts and ends.
    const QByteArray strayByte(1, 'x');
    QTest::newRow("a stray byte after ID3v2") << 3.0 << id3v2TagOfFrames(3) + strayByte << none << none;
    QTest::newRow("stray bytes, no ID3v2") << 3.0 << QByteArray("\x01\xFF\xFB", 3) << none << none;
    QTest::newRow("zero bytes after ID3v2") << 1.0 << id3v2TagOfFrames(3) + QByteArray(2000, '\0') << none << none;
    QTest::newRow("a stray byte, APEv2 whose item is MPEG frames")
        << 1.0 << strayByte << apeTag(readFile(fixturePath(2)), false) << none;
    // A size field that claims more than the tag holds makes no tag of it.
    QTest::newRow("Lyrics3 whose size says 3000") << 3.0 << none << lyrics3v2Tag(3000) << none;
    QTest::newRow("APEv2 without header whose size says 2000")
        << 3.0 << none << apeTag(QByteArray(14, 'c'), false, 2000) << none;
    QTest::newRow("ID3v2.4 with a footer after the audio") << 3.0 << none << appendedId3v24Tag(60000) << none;
    QTest::newRow("ID3v2.3 with the footer flag") << 3.0 << id3v23TagWithFooterFlag() << none << none;
    // Audio after damage is still audio, found again as decoders find it.
    QTest::newRow("damage in the middle, then ID3v1") << 1.0 << none << id3v1Tag() << QByteArray(300, 'x');
}

void TestDecodeCounts::tagsAroundTheAudioLeaveItAsItIs()
{
    QFETCH(double, seconds);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, inTheMiddle);
    const QString plain = m_folder.filePath(QStringLiteral("untagged.mp3"));
    QVERIFY(makeAudio(plain, tone(44100, seconds), mp3Options(2, 128)));
    QByteArray audio = readFile(plain);
    QVERIFY(writeFile(plain, audio.insert(audio.size() / 2, inTheMiddle)));
    const QString tagged = m_folder.filePath(QStringLiteral("tagged.mp3"));
    QVERIFY(writeFile(tagged, before + audio + after));
    const QByteArray reference = decodeWithFfmpegProgram(plain);
    QVERIFY(!reference.isEmpty());
    const DecoderRun run = runDecoder({tagged});
    QCOMPARE(run.reports, QByteArrayList{okReport(reference.size() / 8)});
    QVERIFY(largestDifference(run.audio, reference) <= sampleTolerance);
}

QTEST_GUILESS_MAIN(TestDecodeCounts)
#include "tst_decodecounts.moc"
