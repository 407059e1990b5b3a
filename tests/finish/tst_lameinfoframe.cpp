#include "AudioMakers.h"
#include "AudioReadings.h"
#include "ReferenceDecode.h"
#include "ToolRunner.h"

#include "finish/LameInfoFrame.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestLameInfoFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void crcIsLames();
    void framesAsLameWritesThem_data();
    void framesAsLameWritesThem();
    void ffmpegPlaysExactlyTheEncodedAudio_data();
    void ffmpegPlaysExactlyTheEncodedAudio();
    void ffmpegSeeksWithTheTable();
    void readersTakeTheLengthTheTagMeans_data();
    void readersTakeTheLengthTheTagMeans();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // The Info frame and then sox's frames of pcm, as a file.
    QString withInfoFrame(const Pcm& pcm, int kbps, QByteArray* infoFrame = nullptr);

    QTemporaryDir m_folder;
    Pcm m_source; // a sweep a little over a second and a half long, of odd length
};

namespace {

// Where the frame holds the tag (MPEG-1, two channels, no CRC).
constexpr qsizetype tagStart = 4 + 32;
constexpr qsizetype seekTableStart = tagStart + 16;
constexpr qsizetype seekTableEnd = seekTableStart + 100;
constexpr qsizetype tagCrcStart = tagStart + 154;

// LAME writes its Info frame only into a file it can go back in.
QByteArray lameEncoded(const Pcm& pcm, int kbps, const QString& mp3Path)
{
    const auto ran = runTool(QStringLiteral("lame"),
                             {QStringLiteral("--silent"), QStringLiteral("-r"), QStringLiteral("-s"),
                              QStringLiteral("48"), QStringLiteral("--resample"), QStringLiteral("48"),
                              QStringLiteral("--bitwidth"), QStringLiteral("32"), QStringLiteral("--signed"),
                              QStringLiteral("--little-endian"), QStringLiteral("--noreplaygain"),
                              QStringLiteral("-b"), QString::number(kbps), QStringLiteral("-"), mp3Path},
                             pcm.bytes);
    QFile file(mp3Path);
    return ran && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The length in seconds that each reader gives a file; 0 where it gives none.
QList<std::pair<QString, double>> lengthsRead(const QString& file)
{
    const auto read = [](const QString& program, const QStringList& arguments) {
        return runTool(program, arguments).value_or(QByteArray()).trimmed().toDouble();
    };
    return {
        {QStringLiteral("ffprobe"),
         read(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                          QStringLiteral("-show_entries"), QStringLiteral("stream=duration"),
                                          QStringLiteral("-of"), QStringLiteral("csv=p=0"), file})},
        {QStringLiteral("exiftool"),
         read(QStringLiteral("exiftool"), {QStringLiteral("-n"), QStringLiteral("-s3"), QStringLiteral("-Duration"), file})},
        // In milliseconds.
        {QStringLiteral("mediainfo"),
         read(QStringLiteral("mediainfo"), {QStringLiteral("--Inform=General;%Duration%"), file}) / 1000},
    };
}

} // namespace

void TestLameInfoFrame::initTestCase()
{
    // Samples that 16 bits hold exactly, in two channels: sox hands LAME
    // floats, LAME's command line integers, and only such samples are the
    // same numbers both ways.
    m_source = pcmOfGraph(QStringLiteral("aevalsrc=0.5*sin(2*PI*(300+900*t)*t)|0.5*sin(2*PI*(300+900*t)*t)"
                                         ":d=2:s=48000,atrim=end_sample=77777,aformat=sample_fmts=s16"));
    QCOMPARE(m_source.frames(), 77777);
}

QString TestLameInfoFrame::withInfoFrame(const Pcm& pcm, int kbps, QByteArray* infoFrame)
{
    const QByteArray audio = soxEncoded(pcm, kbps, path(QStringLiteral("sox.mp3")));
    const Mp3FrameScan scan = scanMp3Frames(audio);
    const QByteArray frame = lameInfoFrame(audio, scan, encoderDelaysOf(scan, pcm.frames()));
    if (infoFrame)
        *infoFrame = frame;
    const QString file = path(QStringLiteral("%1 kbps.mp3").arg(kbps));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(frame + audio) != frame.size() + audio.size())
        return {};
    return file;
}

// CRC-16/ARC's check value, and a CRC continued over a second part.
void TestLameInfoFrame::crcIsLames()
{
    QCOMPARE(lameCrc16("123456789"), quint16(0xBB3D));
    QCOMPARE(lameCrc16("6789", lameCrc16("12345")), quint16(0xBB3D));
}

// LAME's own command line encodes the same samples into the same frames as
// sox and puts its Info frame before them: ours must be that frame, but for
// the seek table (LAME's points one frame late) and the CRC that covers it.
void TestLameInfoFrame::framesAsLameWritesThem_data()
{
    QTest::addColumn<int>("kbps");
    for (const int kbps : {64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
        QTest::addRow("%d kbps", kbps) << kbps;
}

void TestLameInfoFrame::framesAsLameWritesThem()
{
    QFETCH(int, kbps);
    const QByteArray lame = lameEncoded(m_source, kbps, path(QStringLiteral("lame.mp3")));
    QVERIFY(!lame.isEmpty());
    QByteArray ours;
    QVERIFY(!withInfoFrame(m_source, kbps, &ours).isEmpty());
    const QByteArray audio = soxEncoded(m_source, kbps, path(QStringLiteral("sox.mp3")));
    QCOMPARE(lame.size(), ours.size() + audio.size());
    QVERIFY2(lame.endsWith(audio), "lame and sox encode differently: no frame to compare with");

    const QByteArray lameFrame = lame.left(ours.size());
    for (qsizetype at = 0; at < ours.size(); ++at) {
        const bool lameDiffersHere = (at >= seekTableStart && at < seekTableEnd) || at == tagCrcStart
                                     || at == tagCrcStart + 1;
        if (!lameDiffersHere)
            QVERIFY2(ours[at] == lameFrame[at], qPrintable(QStringLiteral("byte %1").arg(at)));
    }
}

// An Info frame at every bitrate the join offers; below 64 kbps it does not
// fit a frame of the stream's own bitrate and takes 64 kbps. FFmpeg must
// trust its CRC (it then names the encoder), read the exact length and
// play the samples from the first one on.
void TestLameInfoFrame::ffmpegPlaysExactlyTheEncodedAudio_data()
{
    QTest::addColumn<int>("kbps");
    QTest::addColumn<int>("infoKbps");
    QTest::newRow("32 kbps") << 32 << 64;
    QTest::newRow("56 kbps") << 56 << 64;
    QTest::newRow("64 kbps") << 64 << 64;
    QTest::newRow("128 kbps") << 128 << 128;
    QTest::newRow("320 kbps") << 320 << 320;
}

void TestLameInfoFrame::ffmpegPlaysExactlyTheEncodedAudio()
{
    QFETCH(int, kbps);
    QFETCH(int, infoKbps);
    QByteArray infoFrame;
    const QString file = withInfoFrame(m_source, kbps, &infoFrame);
    QVERIFY(!file.isEmpty());
    QCOMPARE(parseMpegFrameHeader(infoFrame)->bitrateKbps, infoKbps);
    QCOMPARE(parseMpegFrameHeader(infoFrame)->frameBytes(), infoFrame.size());

    const Pcm played = decodeToPcm(file);
    QCOMPARE(played.frames(), m_source.frames());
    QCOMPARE(bestLag(played, m_source.firstFrames(4000), 1200), 0);
    const QJsonObject stream = probe(file)[u"streams"][0].toObject();
    QCOMPARE(stream[u"tags"][u"encoder"].toString(), QStringLiteral("LAME3.100"));
}

// Seeking by the table lands where the audio of that time is. FFmpeg is not
// exact there: it gives the frame it finds the time of the table's entry
// (LAME's own table lands 1310 samples early here, FFmpeg's seek without a
// table 504), so a frame or two is all right; a table that pointed
// anywhere else would play another second.
void TestLameInfoFrame::ffmpegSeeksWithTheTable()
{
    // A sweep, so that every moment sounds different.
    const Pcm tenSeconds = pcmOfGraph(QStringLiteral("aevalsrc=0.5*sin(2*PI*(200+50*t)*t):d=10:s=48000"));
    const QString file = withInfoFrame(tenSeconds, 128);
    QVERIFY(!file.isEmpty());
    const auto seeked = runTool(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-usetoc"),
                                 QStringLiteral("1"), QStringLiteral("-ss"), QStringLiteral("6.5"),
                                 QStringLiteral("-i"), file, QStringLiteral("-t"), QStringLiteral("0.5"),
                                 QStringLiteral("-f"), QStringLiteral("s32le"), QStringLiteral("-")});
    QVERIFY(seeked);
    const Pcm expected{tenSeconds.bytes.mid(qsizetype(6.5 * 48000) * 8, 12000 * 8)};
    const qint64 lag = bestLag(Pcm{*seeked}, expected, 6000);
    QVERIFY2(qAbs(lag) <= 2 * 1152 + mp3DecoderDelay, qPrintable(QStringLiteral("%1 samples off").arg(lag)));
}

// "Info" says that every frame has the first one's bitrate, and exiftool
// then takes the length from the file's size and that bitrate. Below
// 64 kbps the Info frame has a bitrate of its own, and audio of two bitrates
// in turn has no one bitrate at all: there the tag is "Xing", and exiftool
// counts the frames, as FFmpeg does either way. MediaInfo reads no length
// from a "Xing" tag whose encoder section says the bitrate is constant.
void TestLameInfoFrame::readersTakeTheLengthTheTagMeans_data()
{
    QTest::addColumn<QList<int>>("parts"); // the bitrate of each part of the audio in turn
    QTest::addColumn<QByteArray>("marker");
    QTest::newRow("32 kbps") << QList<int>{32} << QByteArray("Xing");
    QTest::newRow("48 kbps") << QList<int>{48} << QByteArray("Xing");
    QTest::newRow("56 kbps") << QList<int>{56} << QByteArray("Xing");
    QTest::newRow("64 kbps") << QList<int>{64} << QByteArray("Info");
    QTest::newRow("128 kbps") << QList<int>{128} << QByteArray("Info");
    QTest::newRow("320 kbps") << QList<int>{320} << QByteArray("Info");
    QTest::newRow("128 then 256 kbps") << QList<int>{128, 256} << QByteArray("Xing");
}

void TestLameInfoFrame::readersTakeTheLengthTheTagMeans()
{
    QFETCH(QList<int>, parts);
    QFETCH(QByteArray, marker);
    const Pcm fourSeconds = pcmOfGraph(QStringLiteral("sine=frequency=440:duration=4"));
    const qint64 partFrames = fourSeconds.frames() / parts.size() + 1;
    QByteArray audio;
    for (qsizetype part = 0; part < parts.size(); ++part) {
        const Pcm piece{fourSeconds.bytes.mid(part * partFrames * 8, partFrames * 8)};
        audio += soxEncoded(piece, parts[part], path(QStringLiteral("part.mp3")));
    }
    const Mp3FrameScan scan = scanMp3Frames(audio);
    QVERIFY(scan.endsWithWholeFrame());
    const QByteArray frame = lameInfoFrame(audio, scan, encoderDelaysOf(scan, fourSeconds.frames()));
    QCOMPARE(frame.mid(tagStart, 4), marker);
    const QString file = path(QStringLiteral("read.mp3"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(frame + audio), frame.size() + audio.size());
    out.close();

    // All count the encoder's delay and padding in: a frame or two more.
    const double seconds = double(fourSeconds.frames()) / 48000;
    for (const auto& [reader, read] : lengthsRead(file))
        QVERIFY2(qAbs(read - seconds) < 0.1, qPrintable(QStringLiteral("%1: %2 s").arg(reader).arg(read)));
}

QTEST_GUILESS_MAIN(TestLameInfoFrame)
#include "tst_lameinfoframe.moc"
