/*
 * Checks the MPEG audio frame header parser against four-byte headers. Each valid row must come
 * back with the fields, derived lengths and bitrate index that the row names. Free-format headers
 * parse with bitrate 0, malformed or short input gives no header, sameStreamAs compares two
 * headers in both directions, and xing::tagOffset places the tag after the side information. Each
 * test pairs a _data method that fills QTest rows with a body that fetches one row, parses it
 * through the local parse helper and compares.
 */
#include "formats/MpegFrameHeader.h"
#include "formats/XingTag.h"

#include <QtTest>

using namespace tessaloop;

// Lets the two enums serve as QTest column types, which addColumn and QFETCH need for any type
// that is not built in.
Q_DECLARE_METATYPE(tessaloop::MpegVersion)
Q_DECLARE_METATYPE(tessaloop::ChannelMode)

class TestMpegFrameHeader : public QObject {
    Q_OBJECT
private slots:
    void readsHeader_data();
    void readsHeader();
    void readsFreeFormatHeader_data();
    void readsFreeFormatHeader();
    void refusesWhatIsNoHeader_data();
    void refusesWhatIsNoHeader();
    void tellsFramesOfOneStream_data();
    void tellsFramesOfOneStream();
    void findsTheXingTag_data();
    void findsTheXingTag();
};

namespace {

// Each int is narrowed to char, so 0xFF and the other values above 127 keep their bit pattern in
// the array.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

// Views the array's bytes as unsigned without copying, so the span is valid only while header
// lives; here the caller's array outlives the call.
std::optional<MpegFrameHeader> parse(const QByteArray& header)
{
    return parseMpegFrameHeader(
        std::span(reinterpret_cast<const std::uint8_t*>(header.data()), std::size_t(header.size())));
}

} // namespace

void TestMpegFrameHeader::readsHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<MpegVersion>("version");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("kbps");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<ChannelMode>("mode");
    QTest::addColumn<int>("frameBytes");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::addColumn<int>("sideInformation");

    // Layer II and III MPEG-1 frame lengths are 144 × bitrate ÷ sample rate plus padding: 144 ×
    // 128000 ÷ 48000 = 384. MPEG-1 stereo side information is 32 bytes.
    QTest::newRow("sox's: MPEG-1 III 128 kbps 48 kHz joint stereo")
        << bytes({0xFF, 0xFB, 0x94, 0x64}) << MpegVersion::Mpeg1 << 3 << 128 << 48000
        << ChannelMode::JointStereo << 384 << 1152 << 32;
    // Padding adds one byte after truncation: 144 × 128000 ÷ 44100 ≈ 417.9, truncated to 417, plus
    // 1 gives 418.
    QTest::newRow("MPEG-1 III 128 kbps 44.1 kHz padded")
        << bytes({0xFF, 0xFB, 0x92, 0x00}) << MpegVersion::Mpeg1 << 3 << 128 << 44100
        << ChannelMode::Stereo << 418 << 1152 << 32;
    // Mono MPEG-1 side information is 17 bytes, and the CRC adds 2, giving 19.
    QTest::newRow("MPEG-1 III 320 kbps 32 kHz mono with CRC")
        << bytes({0xFF, 0xFA, 0xE8, 0xC4}) << MpegVersion::Mpeg1 << 3 << 320 << 32000
        << ChannelMode::Mono << 1440 << 1152 << 19;
    // MPEG-2 and 2.5 Layer III frames hold 576 samples, so the factor halves to 72: 72 × 64000 ÷
    // 24000 = 192.
    QTest::newRow("MPEG-2 III 64 kbps 24 kHz")
        << bytes({0xFF, 0xF3, 0x84, 0x44}) << MpegVersion::Mpeg2 << 3 << 64 << 24000
        << ChannelMode::JointStereo << 192 << 576 << 17;
    QTest::newRow("MPEG-2.5 III 8 kbps 8 kHz mono")
        << bytes({0xFF, 0xE3, 0x18, 0xC0}) << MpegVersion::Mpeg25 << 3 << 8 << 8000
        << ChannelMode::Mono << 72 << 576 << 9;
    QTest::newRow("MPEG-1 II 192 kbps 48 kHz dual channel")
        << bytes({0xFF, 0xFD, 0xA4, 0x80}) << MpegVersion::Mpeg1 << 2 << 192 << 48000
        << ChannelMode::DualChannel << 576 << 1152 << 36;
    QTest::newRow("MPEG-1 I 448 kbps 44.1 kHz padded")
        << bytes({0xFF, 0xFF, 0xE2, 0x00}) << MpegVersion::Mpeg1 << 1 << 448 << 44100
        << ChannelMode::Stereo << 488 << 384 << 32;
    // Layer II keeps 1152 samples and the factor 144 under MPEG-2: 144 × 160000 ÷ 22050 ≈ 1044.9,
    // so 1044.
    QTest::newRow("MPEG-2 II 160 kbps 22.05 kHz")
        << bytes({0xFF, 0xF5, 0xE0, 0x00}) << MpegVersion::Mpeg2 << 2 << 160 << 22050
        << ChannelMode::Stereo << 1044 << 1152 << 0;
    QTest::newRow("MPEG-2 I 256 kbps 16 kHz padded mono")
        << bytes({0xFF, 0xF7, 0xEA, 0xC0}) << MpegVersion::Mpeg2 << 1 << 256 << 16000
        << ChannelMode::Mono << 772 << 384 << 0;
    QTest::newRow("MPEG-2.5 II 64 kbps 11.025 kHz joint stereo")
        << bytes({0xFF, 0xE5, 0x80, 0x40}) << MpegVersion::Mpeg25 << 2 << 64 << 11025
        << ChannelMode::JointStereo << 835 << 1152 << 0;
}

void TestMpegFrameHeader::readsHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(MpegVersion, version);
    QFETCH(int, layer);
    QFETCH(int, kbps);
    QFETCH(int, sampleRate);
    QFETCH(ChannelMode, mode);
    QFETCH(int, frameBytes);
    QFETCH(int, samplesPerFrame);
    QFETCH(int, sideInformation);

    const auto read = parse(header);
    QVERIFY(read);
    // word holds the four bytes big-endian, first byte highest; the quint8 casts keep bytes above
    // 127 from sign-extending into the result.
    QCOMPARE(read->word, quint32(quint8(header[0])) << 24 | quint32(quint8(header[1])) << 16
                             | quint32(quint8(header[2])) << 8 | quint32(quint8(header[3])));
    QCOMPARE(read->version, version);
    QCOMPARE(read->layer, layer);
    QCOMPARE(read->bitrateKbps, kbps);
    QVERIFY(!read->isFreeFormat());
    QCOMPARE(read->sampleRate, sampleRate);
    QCOMPARE(read->channelMode, mode);
    QCOMPARE(read->channels(), mode == ChannelMode::Mono ? 1 : 2);
    QCOMPARE(read->frameBytes(), frameBytes);
    // The free function must give the same length from the fields alone as the parsed header
    // gives.
    QCOMPARE(mpegFrameBytes(version, layer, kbps, sampleRate, read->padded), frameBytes);
    QCOMPARE(read->samplesPerFrame(), samplesPerFrame);
    if (layer == 3)
        QCOMPARE(read->sideInformationBytes(), sideInformation);
    // The bitrate index is the high four bits of the third header byte, and mapping kbps back must
    // land on it.
    QCOMPARE(mpegBitrateIndex(version, layer, kbps), quint8(header[2]) >> 4);
    // The bitrate table holds no slot for index 0, the free-format index, so index n sits at
    // position n − 1.
    QCOMPARE(mpegBitrates(version, layer)[std::size_t(mpegBitrateIndex(version, layer, kbps)) - 1], kbps);
}

// Bitrate index 0: a valid header whose frame length only the next header
// tells.
void TestMpegFrameHeader::readsFreeFormatHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<MpegVersion>("version");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("samplesPerFrame");
    QTest::newRow("MPEG-1 III 48 kHz") << bytes({0xFF, 0xFB, 0x04, 0x64}) << MpegVersion::Mpeg1 << 48000 << 1152;
    QTest::newRow("MPEG-2 III 24 kHz padded") << bytes({0xFF, 0xF3, 0x06, 0x44}) << MpegVersion::Mpeg2 << 24000
                                              << 576;
}

void TestMpegFrameHeader::readsFreeFormatHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(MpegVersion, version);
    QFETCH(int, sampleRate);
    QFETCH(int, samplesPerFrame);

    const auto read = parse(header);
    QVERIFY(read);
    QVERIFY(read->isFreeFormat());
    QCOMPARE(read->version, version);
    QCOMPARE(read->layer, 3);
    QCOMPARE(read->bitrateKbps, 0);
    QCOMPARE(read->sampleRate, sampleRate);
    // With no bitrate, the length cannot be worked out from this header alone, and frameBytes
    // reports 0.
    QCOMPARE(read->frameBytes(), 0);
    QCOMPARE(read->samplesPerFrame(), samplesPerFrame);
    // A bitrate of 0 has no table entry, so the index lookup gives -1.
    QCOMPARE(mpegBitrateIndex(version, 3, 0), -1);
}

void TestMpegFrameHeader::refusesWhatIsNoHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("no sync") << bytes({0xFF, 0x7B, 0x94, 0x64});
    QTest::newRow("no sync in the first byte") << bytes({0xFE, 0xFB, 0x94, 0x64});
    QTest::newRow("reserved version") << bytes({0xFF, 0xEB, 0x94, 0x64});
    QTest::newRow("reserved layer") << bytes({0xFF, 0xF9, 0x94, 0x64});
    QTest::newRow("bad bitrate") << bytes({0xFF, 0xFB, 0xF4, 0x64});
    QTest::newRow("reserved sample rate") << bytes({0xFF, 0xFB, 0x9C, 0x64});
    QTest::newRow("three bytes") << bytes({0xFF, 0xFB, 0x94});
    QTest::newRow("ID3 tag") << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
}

void TestMpegFrameHeader::refusesWhatIsNoHeader()
{
    QFETCH(QByteArray, header);
    // Every row, including input shorter than a header, must give an empty optional.
    QVERIFY(!parse(header));
}

// Version, layer and sample rate make the stream; bitrate, padding and
// channel mode may change from frame to frame.
void TestMpegFrameHeader::tellsFramesOfOneStream_data()
{
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<bool>("sameStream");
    QTest::newRow("another bitrate, padded") << bytes({0xFF, 0xFB, 0xA6, 0x64}) << true;
    QTest::newRow("free format") << bytes({0xFF, 0xFB, 0x04, 0x64}) << true;
    QTest::newRow("mono") << bytes({0xFF, 0xFB, 0x94, 0xC4}) << true;
    QTest::newRow("44.1 kHz") << bytes({0xFF, 0xFB, 0x90, 0x64}) << false;
    QTest::newRow("layer II") << bytes({0xFF, 0xFD, 0x94, 0x64}) << false;
    QTest::newRow("MPEG-2") << bytes({0xFF, 0xF3, 0x94, 0x64}) << false;
}

void TestMpegFrameHeader::tellsFramesOfOneStream()
{
    QFETCH(QByteArray, next);
    QFETCH(bool, sameStream);
    // Every row is compared with the same MPEG-1 Layer III 48 kHz header, the one from the first
    // readsHeader row.
    const auto first = parse(bytes({0xFF, 0xFB, 0x94, 0x64}));
    const auto read = parse(next);
    QVERIFY(first && read);
    // Checked in both directions, so sameStreamAs must be symmetric.
    QCOMPARE(read->sameStreamAs(*first), sameStream);
    QCOMPARE(first->sameStreamAs(*read), sameStream);
}

// After the header and the side information, as though there were no CRC.
void TestMpegFrameHeader::findsTheXingTag_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("tagOffset");
    QTest::newRow("MPEG-1 stereo") << bytes({0xFF, 0xFB, 0x94, 0x64}) << 36;
    // The CRC is not counted here: 4 header bytes plus 17 bytes of mono side information give 21,
    // not the 23 that readsHeader's 19 would give.
    QTest::newRow("MPEG-1 mono with CRC") << bytes({0xFF, 0xFA, 0xE8, 0xC4}) << 21;
    QTest::newRow("MPEG-2 stereo") << bytes({0xFF, 0xF3, 0x84, 0x44}) << 21;
    QTest::newRow("MPEG-2.5 mono") << bytes({0xFF, 0xE3, 0x18, 0xC0}) << 13;
}

void TestMpegFrameHeader::findsTheXingTag()
{
    QFETCH(QByteArray, header);
    const auto read = parse(header);
    QVERIFY(read);
    // QTEST fetches the tagOffset column itself and compares it with the computed offset.
    QTEST(xing::tagOffset(*read), "tagOffset");
}

QTEST_GUILESS_MAIN(TestMpegFrameHeader)
#include "tst_mpegframeheader.moc"
