/*
 * Checks that the MPEG audio start finder accepts MP3, MPEG-2 layer II and free-format streams,
 * with or without a leading ID3v2 tag, and turns down inputs where a lone header or a misplaced
 * second frame is all that speaks for it. initTestCase builds every input once in the temporary
 * folder, so it must run before the data-driven tests, which open the inputs by name. Some inputs
 * are encoded from a tone, and others are cut or padded from the bytes of plain.mp3 and free.mp3.
 * recognisesMpegAudio skips the ID3v2 tags and asks for the start directly, while
 * findsTheFramesOfAnInput goes through checkInput and reads the offset and audio range it reports.
 */
#include "AudioMakers.h"
#include "JoinFixture.h"
#include "decode/DecodeInput.h"
#include "decode/files/FileRegions.h"
#include "decode/files/InputFile.h"
#include "decode/files/MpegAudioStart.h"

#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop::testing;
using namespace tessaloop::decode;

namespace {

// With an ID3v2 version of 0 no tag is written, so the file begins at its first frame header; with
// 4 the frames sit behind a tag.
QStringList mp3Options(bool id3Tag)
{
    return {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-id3v2_version"),
            id3Tag ? QStringLiteral("4") : QStringLiteral("0"), QStringLiteral("-f"), QStringLiteral("mp3")};
}

// Lasts 0.3 s at 44100 Hz, which is 13230 samples: about eleven frames of 1152 samples, enough for
// a header to be confirmed by the ones after it.
const QString tone = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.3");

// Writes value little-endian into four bytes and keeps the first bytes of them. Since the
// low-order bytes come first, bytes 2 gives a 16-bit field: 8000 becomes 0x40 0x1f. A value that
// does not fit loses its high part.
QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray field(4, '\0');
    qToLittleEndian(value, field.data());
    return field.left(bytes);
}

// A WAV of 8-bit mono samples that are the bytes given.
QByteArray wavOfBytes(const QByteArray& samples)
{
    // 36 + size is the RIFF chunk length: "WAVE" (4), the fmt chunk with its header (8 + 16) and
    // the data header (8). The 44-byte header puts the first sample at offset 44.
    const auto size = quint32(samples.size());
    return "RIFF" + littleEndian(36 + size, 4) + "WAVEfmt " + littleEndian(16, 4) + littleEndian(1, 2)
        + littleEndian(1, 2) + littleEndian(8000, 4) + littleEndian(8000, 4) + littleEndian(1, 2)
        + littleEndian(8, 2) + "data" + littleEndian(size, 4) + samples;
}

} // namespace

// Only MPEG audio may go to sox: the stream is recognised behind ID3v2 tags
// and in free format, and nothing is taken for it on the strength of a
// single header.
class TestMpegAudioStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recognisesMpegAudio_data();
    void recognisesMpegAudio();
    void findsTheFramesOfAnInput_data();
    void findsTheFramesOfAnInput();

private:
    // Holds every generated input for the whole run and is removed with the test object.
    QTemporaryDir m_folder;
};

void TestMpegAudioStart::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const auto path = [this](const char* name) { return m_folder.filePath(QString::fromUtf8(name)); };
    QVERIFY(makeAudio(path("tagged.mp3"), tone, mp3Options(true)));
    QVERIFY(makeAudio(path("plain.mp3"), tone, mp3Options(false)));
    QVERIFY(makeAudio(path("layer2.mp3"), tone,
                      {QStringLiteral("-ar"), QStringLiteral("22050"), QStringLiteral("-f"), QStringLiteral("mp2")}));
    QVERIFY(makeFreeFormatMp3(path("free.mp3"), {.seconds = 0.3}, 440));
    const QByteArray plain = readFile(path("plain.mp3"));
    // The first four bytes of the untagged file are its first frame header; 3000 bytes of text
    // follow, so no second header confirms it.
    QVERIFY(writeFile(path("one header.mp3"), plain.left(4) + QByteArray(3000, 'x')));
    // One byte more in the first frame puts the second header off its place.
    QVERIFY(writeFile(path("misplaced.mp3"), plain.left(4) + QByteArray(1, '\0') + plain.mid(4)));
    // Keeps the 10-byte ID3v2 header and 100 bytes after it. The row expects no start, so it
    // relies on the tag of tagged.mp3 running past the cut.
    QVERIFY(writeFile(path("tag only.mp3"), readFile(path("tagged.mp3")).left(10 + 100)));
    QVERIFY(makeAudio(path("wave.wav"), tone, {QStringLiteral("-f"), QStringLiteral("wav")}));
    // A single byte before the first frame, so the frames start at offset 1 rather than 0.
    QVERIFY(writeFile(path("stray.mp3"), "x" + plain));
    QVERIFY(writeFile(path("stray free.mp3"), "x" + readFile(path("free.mp3"))));
    // Real MP3 frames become the 8-bit samples of a WAV, starting at offset 44.
    QVERIFY(writeFile(path("frames in a wav.wav"), wavOfBytes(plain)));
}

void TestMpegAudioStart::recognisesMpegAudio_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<int>("layer");
    QTest::addColumn<bool>("freeFormat");
    QTest::newRow("MP3 behind an ID3v2 tag") << "tagged.mp3" << true << 3 << false;
    QTest::newRow("MP3 without tags") << "plain.mp3" << true << 3 << false;
    QTest::newRow("MPEG-2 layer II") << "layer2.mp3" << true << 2 << false;
    QTest::newRow("free format") << "free.mp3" << true << 3 << true;
    QTest::newRow("one header, then text") << "one header.mp3" << false << 0 << false;
    QTest::newRow("second frame misplaced") << "misplaced.mp3" << false << 0 << false;
    QTest::newRow("ID3v2 tag, cut short") << "tag only.mp3" << false << 0 << false;
    QTest::newRow("WAV") << "wave.wav" << false << 0 << false;
}

void TestMpegAudioStart::recognisesMpegAudio()
{
    QFETCH(QString, name);
    QFETCH(bool, recognised);
    const OpenedInput input = openInput(QFile::encodeName(m_folder.filePath(name)).toStdString());
    QVERIFY(!input.failure);
    const int file = input.file.get();
    // The search begins where any ID3v2 tags end within the whole file's range, so the tagged
    // file's frames are found behind its tag.
    const std::optional<MpegAudioStart> start = findMpegAudioStart(file, id3v2TagsEnd(file, {0, input.size}));
    QCOMPARE(start.has_value(), recognised);
    if (!start)
        return;
    QTEST(start->header.layer, "layer");
    QTEST(start->header.isFreeFormat(), "freeFormat");
    const QByteArray bytes = readFile(m_folder.filePath(name));
    // Every frame header begins with the sync byte 0xff, so the reported offset must land on one.
    QCOMPARE(quint8(bytes.at(qsizetype(start->offset))), quint8(0xff));
    // Untagged files start at a frame, so their offset is 0; tagged ones start past the tag, never
    // at 0.
    QCOMPARE(start->offset == 0, !bytes.startsWith("ID3"));
}

// Beyond the first byte, frames are looked for only in what FFmpeg takes for
// MPEG audio or for nothing at all (free format): samples of a WAV may be
// any bytes.
void TestMpegAudioStart::findsTheFramesOfAnInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("firstFrame"); // -1: not MPEG audio
    QTest::addColumn<bool>("freeFormat");
    // The stray byte takes offset 0, so the first frame is expected at 1.
    QTest::newRow("MP3 after a stray byte") << "stray.mp3" << 1ll << false;
    QTest::newRow("free format after a stray byte") << "stray free.mp3" << 1ll << true;
    // The frames are there, but as samples of a WAV they are not looked for, so no MPEG audio is
    // reported.
    QTest::newRow("MP3 frames as the samples of a WAV") << "frames in a wav.wav" << -1ll << false;
}

void TestMpegAudioStart::findsTheFramesOfAnInput()
{
    QFETCH(QString, name);
    QFETCH(qint64, firstFrame);
    // SoX is named, as the join names it, for the free-format file.
    const CheckedInput input = checkInput(0, QFile::encodeName(m_folder.filePath(name)).toStdString(),
                                          {.soxProgram = std::string("sox")});
    QVERIFY(!input.failure);
    QCOMPARE(input.audio.mpegAudio.has_value(), firstFrame >= 0);
    if (!input.audio.mpegAudio)
        return;
    QCOMPARE(qint64(input.audio.mpegAudio->offset), firstFrame);
    // The audio range starts at the first frame, leaving the stray byte out of what is decoded.
    QCOMPARE(qint64(input.audio.range.begin), firstFrame);
    QTEST(input.audio.mpegAudio->header.isFreeFormat(), "freeFormat");
}

QTEST_GUILESS_MAIN(TestMpegAudioStart)
#include "tst_mpegaudiostart.moc"
