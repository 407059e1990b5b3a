#include "AudioMakers.h"
#include "DecoderRun.h"
#include "JoinFixture.h"
#include "ReferenceDecode.h"
#include "TagBytes.h"

#include <QtEndian>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop::testing;

namespace {

QByteArray littleEndian(quint32 value, int bytes = 4)
{
    QByteArray field(4, '\0');
    qToLittleEndian(value, field.data());
    return field.left(bytes);
}

QByteArray riffChunk(const QByteArray& id, const QByteArray& body, qint64 claimedSize = -1)
{
    const auto size = quint32(claimedSize >= 0 ? claimedSize : body.size());
    return id + littleEndian(size) + body + (body.size() % 2 != 0 ? QByteArray(1, '\0') : QByteArray());
}

// A RIFF/WAVE file whose data chunk holds an MP3 stream, as Windows' MPEG
// Layer-3 codec writes one (format tag 0x55), with the chunks given after
// the data; the data chunk says dataSize when that is not -1.
QByteArray riffWaveOf(const QByteArray& stream, const QByteArray& chunksAfter, qint64 dataSize)
{
    const QByteArray format = littleEndian(0x55, 2) + littleEndian(2, 2) + littleEndian(48000) + littleEndian(16000)
        + littleEndian(1, 2) + littleEndian(0, 2) + littleEndian(12, 2) + littleEndian(1, 2) + littleEndian(2)
        + littleEndian(384, 2) + littleEndian(1, 2) + littleEndian(1393, 2);
    const QByteArray chunks = "WAVE" + riffChunk("fmt ", format) + riffChunk("fact", littleEndian(48000))
        + riffChunk("data", stream, dataSize) + chunksAfter;
    return "RIFF" + littleEndian(quint32(chunks.size())) + chunks;
}

// A LIST chunk of the RIFF INFO title.
QByteArray riffTitle(const QByteArray& title)
{
    return riffChunk("LIST", "INFO" + riffChunk("INAM", title + '\0'));
}

QStringList mp3Options(int channels, int kbps, bool infoFrame, bool id3v2Tag)
{
    QStringList options{QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"),
                        QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("%1k").arg(kbps)};
    if (!infoFrame)
        options += {QStringLiteral("-write_xing"), QStringLiteral("0")};
    if (!id3v2Tag)
        options += {QStringLiteral("-id3v2_version"), QStringLiteral("0")};
    return options + QStringList{QStringLiteral("-f"), QStringLiteral("mp3")};
}

QString tone(int frequency, int sampleRate, double seconds)
{
    return QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3").arg(frequency).arg(sampleRate).arg(seconds);
}

// An ID3v2.3 tag of a picture, as taggers put one in front of the audio.
QByteArray pictureTag(quint32 seed)
{
    const QByteArray data = QByteArray(1, '\0') + "image/jpeg" + '\0' + '\3' + '\0' + pictureBytes(20000, seed);
    QByteArray size(4, '\0');
    qToBigEndian(quint32(data.size()), size.data());
    return id3v23Tag("APIC" + size + QByteArray(2, '\0') + data);
}

qsizetype lengthLines(const DecoderRun& run)
{
    return std::count_if(run.details.cbegin(), run.details.cend(),
                         [](const QByteArray& line) { return line.startsWith("length "); });
}

const QStringList withSox{QStringLiteral("--sox"), QStringLiteral("sox")};

} // namespace

// An MP3 file that is several MP3 streams one after another (files joined
// with cat, each with its tags, its LAME header with the encoder delay and
// padding, in free format or not) decodes to exactly its parts decoded
// alone, one after the other: no header frame, delay, padding or tag between
// them is audio, and no part is left out. An MP3 stream inside a RIFF/WAVE
// file decodes as the stream alone.
class TestDecodeStreams : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void decodesAsItsPartsJoined_data();
    void decodesAsItsPartsJoined();
    void partThatCannotBeReadIsRefused();
    void riffWrappedStreamDecodesAsTheStream_data();
    void riffWrappedStreamDecodesAsTheStream();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QByteArray part(const char* name) const { return readFile(path(QString::fromUtf8(name))); }

    QTemporaryDir m_folder;
};

void TestDecodeStreams::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const auto make = [this](const char* name, const QString& graph, const QStringList& options) {
        return makeAudio(path(QString::fromUtf8(name)), graph, options);
    };
    // As ffmpeg writes them: an ID3v2.4 tag, then LAME's Info frame.
    QVERIFY(make("tagged44.mp3", tone(440, 44100, 0.8), mp3Options(2, 128, true, true)));
    QVERIFY(make("tagged44b.mp3", tone(660, 44100, 1.1), mp3Options(2, 128, true, true)));
    // Without tags: their frames follow one another across the joint.
    QVERIFY(make("plain48.mp3", tone(550, 48000, 0.7), mp3Options(2, 128, true, false)));
    QVERIFY(make("plain48b.mp3", tone(770, 48000, 0.5), mp3Options(2, 128, true, false)));
    QVERIFY(make("mono32.mp3", tone(330, 32000, 0.6), mp3Options(1, 64, true, false)));
    QVERIFY(make("headerless.mp3", tone(440, 44100, 0.9), mp3Options(2, 128, false, false)));
    QVERIFY(make("headerless b.mp3", tone(880, 44100, 0.6), mp3Options(2, 128, false, false)));
    QVERIFY(make("headerless48.mp3", tone(550, 48000, 0.5), mp3Options(1, 64, false, false)));
    // LAME, in free format and at a fixed bitrate, each with its Info frame.
    QVERIFY(makeFreeFormatMp3(path(QStringLiteral("free.mp3")), {.seconds = 1.0, .sampleRate = 44100}, 440));
    QVERIFY(makeFreeFormatMp3(path(QStringLiteral("free b.mp3")), {.seconds = 0.6, .sampleRate = 44100}, 660));
    QVERIFY(makeFixedBitrateMp3(path(QStringLiteral("fixed.mp3")), path(QStringLiteral("free b.mp3.wav")), 320));
}

void TestDecodeStreams::decodesAsItsPartsJoined_data()
{
    QTest::addColumn<QByteArrayList>("parts");
    QTest::newRow("two streams, each behind its ID3v2 tag") << QByteArrayList{part("tagged44.mp3"),
                                                                             part("tagged44b.mp3")};
    QTest::newRow("Info frames amid frames that follow one another")
        << QByteArrayList{part("plain48.mp3"), part("plain48b.mp3"), part("plain48.mp3")};
    QTest::newRow("APEv2 and ID3v1 after one, Lyrics3 and ID3v1 after the other")
        << QByteArrayList{part("plain48.mp3") + apeTag(300, false) + id3v1Tag(),
                          part("plain48b.mp3") + lyrics3v2Tag() + id3v1Tag()};
    QTest::newRow("APEv2 with its header between streams of another rate")
        << QByteArrayList{part("mono32.mp3") + apeTag(500, true), part("plain48.mp3")};
    QTest::newRow("streams without Info frames, behind a picture's tag")
        << QByteArrayList{pictureTag(1) + part("headerless.mp3"), pictureTag(2) + part("headerless b.mp3")};
    QTest::newRow("streams without Info frames or tags, of other rates")
        << QByteArrayList{part("headerless.mp3"), part("headerless48.mp3"), part("headerless b.mp3")};
    QTest::newRow("free format, then a fixed bitrate") << QByteArrayList{part("free.mp3"), part("fixed.mp3")};
    QTest::newRow("a fixed bitrate, then free format") << QByteArrayList{part("fixed.mp3"), part("free.mp3")};
    QTest::newRow("two streams in free format of other bitrates")
        << QByteArrayList{part("free.mp3"), part("free b.mp3")};
    QTest::newRow("three rates and both kinds of frames")
        << QByteArrayList{part("tagged44.mp3"), part("free.mp3") + id3v1Tag(), part("mono32.mp3"),
                          part("fixed.mp3")};
}

void TestDecodeStreams::decodesAsItsPartsJoined()
{
    QFETCH(QByteArrayList, parts);
    QByteArray alone;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const QString partPath = path(QStringLiteral("part%1.mp3").arg(index));
        QVERIFY(writeFile(partPath, parts.at(index)));
        const DecoderRun run = runDecoder({partPath}, {.arguments = withSox});
        QCOMPARE(run.exitCode, 0);
        alone += run.audio;
    }
    const QString joined = path(QStringLiteral("joined.mp3"));
    QVERIFY(writeFile(joined, parts.join()));

    const DecoderRun run = runDecoder({joined}, {.arguments = withSox});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.reports, QByteArrayList{okReport(alone.size() / 8)});
    QVERIFY(run.audio == alone);
    QVERIFY(lengthLines(run) <= 1);
}

// A part that no reader can read (free format without SoX) fails the file,
// named, where its other parts alone would have made a shorter join.
void TestDecodeStreams::partThatCannotBeReadIsRefused()
{
    for (const QByteArrayList& parts : {QByteArrayList{part("free.mp3"), part("fixed.mp3")},
                                        QByteArrayList{part("fixed.mp3"), part("free.mp3")}}) {
        const QString joined = path(QStringLiteral("joined.mp3"));
        QVERIFY(writeFile(joined, parts.join()));
        const DecoderRun run = runDecoder({joined});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.reports.size(), 1);
        QVERIFY2(run.reports.first().startsWith("fail noaudio "), run.reports.first().constData());
    }
}

void TestDecodeStreams::riffWrappedStreamDecodesAsTheStream_data()
{
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QByteArray>("chunksAfter");
    QTest::addColumn<qint64>("dataSize"); // -1: as long as the stream
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("LAME's stream") << "plain48.mp3" << QByteArray() << -1ll << QByteArray();
    QTest::newRow("its title in a LIST chunk after the data")
        << "tagged44.mp3" << riffTitle("Wrapped") << -1ll << QByteArray("Wrapped");
    QTest::newRow("a data chunk that claims more than the file holds")
        << "plain48b.mp3" << QByteArray() << 10000000ll << QByteArray();
    QTest::newRow("a data chunk whose size was left at 0")
        << "plain48b.mp3" << QByteArray() << 0ll << QByteArray();
    QTest::newRow("free format") << "free.mp3" << QByteArray() << -1ll << QByteArray();
    QTest::newRow("two streams joined") << "joined.mp3" << QByteArray() << -1ll << QByteArray();
}

void TestDecodeStreams::riffWrappedStreamDecodesAsTheStream()
{
    QFETCH(QString, stream);
    QFETCH(QByteArray, chunksAfter);
    QFETCH(qint64, dataSize);
    QFETCH(QByteArray, title);
    QVERIFY(writeFile(path(QStringLiteral("joined.mp3")), part("plain48b.mp3") + part("mono32.mp3")));
    const DecoderRun alone = runDecoder({path(stream)}, {.arguments = withSox});
    QCOMPARE(alone.exitCode, 0);
    const QString wrapped = path(QStringLiteral("wrapped.mp3"));
    QVERIFY(writeFile(wrapped, riffWaveOf(readFile(path(stream)), chunksAfter, dataSize)));

    const DecoderRun run = runDecoder({wrapped}, {.arguments = withSox});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.reports, QByteArrayList{okReport(alone.frames())});
    QVERIFY(run.audio == alone.audio);
    if (!title.isEmpty())
        QVERIFY2(run.details.contains("tag title " + title), run.details.join('\n').constData());
}

QTEST_GUILESS_MAIN(TestDecodeStreams)
#include "tst_decodestreams.moc"
