#include "AudioMakers.h"
#include "ToolRunner.h"

#include "finish/BitReservoir.h"
#include "finish/Mp3Frames.h"

#include <QFile>
#include <numeric>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestBitReservoir : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsTheSideInformation_data();
    void readsTheSideInformation();
    void readsNoFrameItCannotTake_data();
    void readsNoFrameItCannotTake();
    void encodersStreamsFit_data();
    void encodersStreamsFit();
    void findsTheFrameThatBreaksTheLayout_data();
    void findsTheFrameThatBreaksTheLayout();

private:
    QTemporaryDir m_folder;
    QByteArray m_soxStream; // two seconds of music at 128 kbps
};

namespace {

constexpr int soxFrameBytes = 384; // 128 kbps at 48000 Hz
// Notes struck four times a second over a little noise: the encoder
// spends its bits unevenly, and its reservoir carries them.
const QString musicGraph = QStringLiteral("aevalsrc=0.3*sin(2*PI*330*t)*exp(-3*mod(t\\,0.25))+0.05*random(0)"
                                          ":d=2:s=48000");
constexpr int soxSideInformationStart = 4;

// Writes fields most significant bit first.
class BitWriter {
public:
    void put(int bits, int value)
    {
        for (int bit = bits - 1; bit >= 0; --bit) {
            if (m_used % 8 == 0)
                m_bytes.append('\0');
            if (value >> bit & 1)
                m_bytes[m_bytes.size() - 1] = char(m_bytes.back() | 1 << (7 - m_used % 8));
            ++m_used;
        }
    }
    // Fields whose value the reader must skip: all ones, so that a reader
    // that lands in one reads a value far from the one it wants.
    void skip(int bits) { put(bits, (1 << bits) - 1); }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    int m_used = 0;
};

// The side information of a Layer III frame, field by field as the MPEG
// audio standard lists them, with lengths[granule * channels + channel].
QByteArray sideInformation(bool mpeg1, int channels, int mainDataBegin, const QList<int>& lengths)
{
    BitWriter side;
    side.put(mpeg1 ? 9 : 8, mainDataBegin);
    side.skip(mpeg1 ? (channels == 1 ? 5 : 3) : channels); // private bits
    if (mpeg1)
        side.skip(4 * channels); // scfsi
    for (const int length : lengths) {
        side.put(12, length);        // part2_3_length
        side.skip(9);                // big_values
        side.skip(8);                // global_gain
        side.skip(mpeg1 ? 4 : 9);    // scalefac_compress
        side.put(1, 0);              // window_switching_flag: long blocks
        side.skip(3 * 5 + 4 + 3);    // table_select, region0_count, region1_count
        side.skip(mpeg1 ? 3 : 2);    // preflag (MPEG-1), scalefac_scale, count1table_select
    }
    return side.bytes();
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

// A frame with that header and side information, padded to its length.
QByteArray frame(const QByteArray& header, const QByteArray& side)
{
    const QByteArray crc = (header[1] & 1) ? QByteArray() : QByteArray(2, '\x5A');
    QByteArray result = header + crc + side;
    result.append(parseMpegFrameHeader(header)->frameBytes() - result.size(), '\x33');
    return result;
}

void setBits(QByteArray& stream, qsizetype byteOffset, int bitOffset, int bits, int value)
{
    for (int bit = 0; bit < bits; ++bit) {
        const qsizetype at = byteOffset + (bitOffset + bit) / 8;
        const int mask = 1 << (7 - (bitOffset + bit) % 8);
        const bool set = value >> (bits - 1 - bit) & 1;
        stream[at] = char(set ? stream[at] | mask : stream[at] & ~mask);
    }
}

struct SoxFrame {
    qint64 offset = 0;
    Layer3MainData mainData;
    BitReservoir before;
};

QList<SoxFrame> framesOf(const QByteArray& stream)
{
    QList<SoxFrame> frames;
    findReservoirFault(stream, [&](qint64, qint64 offset, int, const Layer3MainData& mainData,
                                   const BitReservoir& before) { frames.append({offset, mainData, before}); });
    return frames;
}

} // namespace

void TestBitReservoir::initTestCase()
{
    m_soxStream = soxEncoded(pcmOfGraph(musicGraph), 128, m_folder.filePath(QStringLiteral("sox.mp3")));
    QVERIFY(!m_soxStream.isEmpty());
}

// Every layout of the side information: where main_data_begin and the four,
// two or one part2_3_length are, and where the main data area begins.
void TestBitReservoir::readsTheSideInformation_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("mainDataBegin");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<int>("areaOffset");
    // 128 kbps at 48000 Hz; 64 kbps at 24000 Hz; 32 kbps at 8000 Hz. A clear
    // protection bit means a CRC follows the header.
    QTest::newRow("MPEG-1 stereo") << bytes({0xFF, 0xFB, 0x94, 0x04}) << 300 << QList<int>{1000, 2000, 3000, 4001}
                                   << 4 + 32;
    QTest::newRow("MPEG-1 mono with CRC") << bytes({0xFF, 0xFA, 0x94, 0xC4}) << 511 << QList<int>{7, 4095}
                                          << 4 + 2 + 17;
    QTest::newRow("MPEG-2 stereo") << bytes({0xFF, 0xF3, 0x84, 0x04}) << 255 << QList<int>{800, 9} << 4 + 17;
    QTest::newRow("MPEG-2 stereo with CRC") << bytes({0xFF, 0xF2, 0x84, 0x44}) << 17 << QList<int>{0, 1}
                                            << 4 + 2 + 17;
    QTest::newRow("MPEG-2.5 mono with CRC") << bytes({0xFF, 0xE2, 0x48, 0xC4}) << 1 << QList<int>{1234} << 4 + 2 + 9;
}

void TestBitReservoir::readsTheSideInformation()
{
    QFETCH(QByteArray, header);
    QFETCH(int, mainDataBegin);
    QFETCH(QList<int>, lengths);
    QFETCH(int, areaOffset);
    const bool mpeg1 = (header[1] & 0x18) == 0x18;
    const int channels = (header[3] & 0xC0) == 0xC0 ? 1 : 2;
    const QByteArray whole = frame(header, sideInformation(mpeg1, channels, mainDataBegin, lengths));

    const auto read = readLayer3MainData(whole);
    QVERIFY(read);
    QCOMPARE(read->mainDataBegin, mainDataBegin);
    QCOMPARE(read->mainDataBytes, (std::accumulate(lengths.begin(), lengths.end(), 0) + 7) / 8);
    QCOMPARE(read->areaOffset, areaOffset);
    QCOMPARE(read->areaBytes, whole.size() - areaOffset);
}

void TestBitReservoir::readsNoFrameItCannotTake_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray side = sideInformation(true, 2, 0, {8, 8, 8, 8});
    const QByteArray whole = frame(bytes({0xFF, 0xFB, 0x94, 0x04}), side);
    QTest::newRow("cut short") << whole.first(whole.size() - 1);
    QTest::newRow("cut in its side information") << whole.first(20);
    QTest::newRow("Layer II") << frame(bytes({0xFF, 0xFD, 0x94, 0x04}), side);
    QTest::newRow("free format") << bytes({0xFF, 0xFB, 0x04, 0x04}) + side + QByteArray(400, '\0');
    QTest::newRow("no header") << QByteArray(400, '\0');
}

void TestBitReservoir::readsNoFrameItCannotTake()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!readLayer3MainData(bytes));
}

// Real encoders' streams in each layout fit, and use their reservoir: a
// misread field would put main data on other main data or off the stream.
void TestBitReservoir::encodersStreamsFit_data()
{
    QTest::addColumn<QStringList>("lameArguments"); // empty: sox's own stream
    QTest::newRow("sox, MPEG-1 stereo") << QStringList();
    // -t: no Info frame; -p: a CRC in each frame.
    QTest::newRow("MPEG-1 mono with CRC")
        << QStringList{QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("-p"), QStringLiteral("-b"),
                       QStringLiteral("64")};
    QTest::newRow("MPEG-2 stereo with CRC")
        << QStringList{QStringLiteral("--resample"), QStringLiteral("24"), QStringLiteral("-p"), QStringLiteral("-b"),
                       QStringLiteral("32")};
    QTest::newRow("MPEG-2.5 mono")
        << QStringList{QStringLiteral("--resample"), QStringLiteral("8"), QStringLiteral("-m"), QStringLiteral("m"),
                       QStringLiteral("-b"), QStringLiteral("16")};
}

void TestBitReservoir::encodersStreamsFit()
{
    QFETCH(QStringList, lameArguments);
    QByteArray stream = m_soxStream;
    if (!lameArguments.isEmpty()) {
        const QString wav = m_folder.filePath(QStringLiteral("music.wav"));
        const QString mp3 = m_folder.filePath(QStringLiteral("lame.mp3"));
        QVERIFY(makeAudio(wav, musicGraph, {QStringLiteral("-ac"), QStringLiteral("2")}));
        QVERIFY(runProgram(QStringLiteral("lame"),
                           QStringList{QStringLiteral("--quiet"), QStringLiteral("-t")} + lameArguments
                               + QStringList{wav, mp3})
                    .succeeded());
        QFile file(mp3);
        QVERIFY(file.open(QIODevice::ReadOnly));
        stream = file.readAll();
    }

    const auto fault = findReservoirFault(stream);
    QVERIFY2(!fault, fault ? qPrintable(QStringLiteral("frame %1: %2").arg(fault->frame).arg(fault->why)) : "");
    const QList<SoxFrame> frames = framesOf(stream);
    QCOMPARE(frames.size(), scanMp3Frames(stream).frameCount);
    qint64 mainData = 0;
    int reaching = 0;
    for (const SoxFrame& frame : frames) {
        mainData += frame.mainData.mainDataBytes;
        reaching += frame.mainData.mainDataBegin > 0;
    }
    const qint64 areas = frames.last().before.areaEnd() + frames.last().mainData.areaBytes;
    QVERIFY2(mainData > areas / 2, qPrintable(QStringLiteral("%1 of %2 bytes are main data").arg(mainData).arg(areas)));
    QVERIFY2(reaching > frames.size() / 4, qPrintable(QStringLiteral("%1 frames use the reservoir").arg(reaching)));
}

// sox's stream with one field changed by hand.
void TestBitReservoir::findsTheFrameThatBreaksTheLayout_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<QString>("reasonSays");

    const QList<SoxFrame> frames = framesOf(m_soxStream);
    QVERIFY(frames.size() > 40);
    QCOMPARE(frames[0].mainData.mainDataBegin, 0);

    QByteArray beforeTheStream = m_soxStream;
    setBits(beforeTheStream, soxSideInformationStart, 0, 9, 20);
    QTest::newRow("the first frame reaches back")
        << beforeTheStream << qint64(0) << QStringLiteral("before the stream");

    // A frame whose main data begins farther back than the frames before it
    // left unused: it would be read from theirs.
    qsizetype crowded = 10;
    while (crowded < frames.size()
           && frames[crowded].before.areaEnd() - frames[crowded].before.mainDataEnd() >= 500)
        ++crowded;
    QVERIFY(crowded < frames.size());
    QByteArray overlapping = m_soxStream;
    setBits(overlapping, frames[crowded].offset + soxSideInformationStart, 0, 9, 511);
    QTest::newRow("a reservoir on the main data before it") << overlapping << qint64(crowded)
                                                            << QStringLiteral("inside the main data of frame");

    // Each granule of each channel made 4095 bits long: 2 KB, more than the
    // reservoir and the frame together.
    QByteArray tooLong = m_soxStream;
    for (int granuleChannel = 0; granuleChannel < 4; ++granuleChannel)
        setBits(tooLong, frames[20].offset + soxSideInformationStart, 9 + 3 + 8 + 59 * granuleChannel, 12, 4095);
    QTest::newRow("main data past its frame") << tooLong << qint64(20) << QStringLiteral("past the end of its frame");

    QTest::newRow("a frame cut short") << m_soxStream.first(m_soxStream.size() - 100) << qint64(frames.size() - 1)
                                       << QStringLiteral("cut short");
    QTest::newRow("bytes after the frames") << m_soxStream + QByteArray(soxFrameBytes, 'x') << qint64(frames.size())
                                            << QStringLiteral("not a frame of the stream");
    QTest::newRow("another stream after the frames")
        << m_soxStream + frame(bytes({0xFF, 0xF3, 0x84, 0x04}), sideInformation(false, 2, 0, {0, 0}))
        << qint64(frames.size()) << QStringLiteral("not a frame of the stream");
}

void TestBitReservoir::findsTheFrameThatBreaksTheLayout()
{
    QFETCH(QByteArray, stream);
    QFETCH(qint64, frame);
    QFETCH(QString, reasonSays);
    const auto fault = findReservoirFault(stream);
    QVERIFY(fault);
    QCOMPARE(fault->frame, frame);
    QVERIFY2(fault->why.contains(reasonSays), qPrintable(fault->why));
}

QTEST_GUILESS_MAIN(TestBitReservoir)
#include "tst_bitreservoir.moc"
