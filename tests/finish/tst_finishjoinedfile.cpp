/*
 * Tests that finishing a sox-encoded join writes an ID3v2.3 tag with merged text fields, at most
 * one cover and a chapter per input, while playback starts at the first joined sample. Each row
 * cuts tagged inputs from one continuous sweep, decodes them as a join, encodes the result and
 * finishes it, then checks playback and chapters with FFmpeg and the tag with TagLib. Failure
 * tests check that a truncated stream or an oversized tag leaves the file byte for byte as it was,
 * and that a full disk reports the system's own error text.
 */
#include "AudioMakers.h"
#include "AudioReadings.h"
#include "DecoderRun.h"
#include "ReferenceDecode.h"
#include "SmallFileSystem.h"
#include "TagBytes.h"
#include "TaggedInputs.h"

#include "finish/FinishJoinedFile.h"

#include <QDir>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// One input of a join: a part of the recording, tagged.
struct InputToMake {
    QString fileName;
    TagFormat format = TagFormat::None;
    TagsToWrite tags = {};
    // At 44100 Hz; each input continues the recording where the previous one ended.
    int sourceSamples = 0; // of the recording, at 44100 Hz
};

// What the joined file's tag must say.
struct ExpectedTag {
    // Only the seven text frames verifyTag reads; one absent here must be absent from the file.
    QMap<QByteArray, QString> texts; // by ID3v2 frame, as TagLib reads them
    QByteArray cover;
    // In input order: an input's title, or its file name without extension when it has none.
    QStringList chapterTitles;
};

} // namespace

// QFETCH needs these types registered with the meta-type system.
Q_DECLARE_METATYPE(QList<InputToMake>)
Q_DECLARE_METATYPE(ExpectedTag)

class TestFinishJoinedFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void joinedFileCarriesTheInputs_data();
    void joinedFileCarriesTheInputs();
    void chaptersCanBeLeftOut();
    void twoThousandInputsGiveTwoThousandChapters();
    void incompleteAudioFailsUntouched_data();
    void incompleteAudioFailsUntouched();
    void fullDiskFailsWithTheSystemsReason();
    void tagTooLargeForId3v2FailsUntouched();

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }
    // sox's encoding of pcm, as a join leaves it.
    QString encoded(const Pcm& pcm);

    // Recreated by init before each test and each data row, so files never carry over.
    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {

// 48 samples at 48000 Hz: the length tolerance, and each input's length in the chapter tests.
constexpr qint64 millisecond = 48; // samples

// An unending stereo sweep at 44100 Hz from which every input is cut.
const QString sweep = QStringLiteral("aevalsrc=0.6*sin(2*PI*(150+400*t)*t)|0.6*sin(2*PI*(150+400*t)*t):s=44100");

QString partOfTheRecording(qint64 start, int samples)
{
    // atrim keeps samples [start, start + samples): the first row's second input is samples 19997
    // to 47110.
    return sweep + QStringLiteral(",atrim=start_sample=%1:end_sample=%2").arg(start).arg(start + samples);
}

QString text(const TagLib::String& value)
{
    // toCString(true) gives UTF-8, so letters beyond Latin-1 survive.
    return QString::fromUtf8(value.toCString(true));
}

QByteArray bytesOf(const TagLib::ByteVector& bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::pair<double, double> chapterBounds(const QJsonValue& chapter)
{
    // ffprobe reports chapter times as strings of seconds.
    return {chapter[u"start_time"].toString().toDouble(), chapter[u"end_time"].toString().toDouble()};
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // Empty when the file cannot be read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QString> fields(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    QMap<QString, QString> map;
    for (const auto& [key, value] : pairs)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

void verifyTag(const QString& file, const ExpectedTag& expected)
{
    // false: audio properties are not read, only the tag.
    TagLib::MPEG::File mpeg(QFile::encodeName(file).constData(), false);
    QVERIFY(mpeg.hasID3v2Tag());
    const TagLib::ID3v2::Tag& tag = *mpeg.ID3v2Tag();
    // The tag must be ID3v2.3, whatever versions the inputs carried.
    QCOMPARE(tag.header()->majorVersion(), 3u);
    for (const char* frameId : {"TIT2", "TPE1", "TALB", "TPE2", "TDRC", "TCON", "TCOM"}) {
        const TagLib::ID3v2::FrameList frames = tag.frameList(frameId);
        // A frame missing from the file reads as a null string, matching a key missing from
        // expected.
        QCOMPARE(frames.isEmpty() ? QString() : text(frames.front()->toString()), expected.texts.value(frameId));
    }
    // Comments, lyrics, track numbers and user text frames never reach the joined tag, even when
    // an input has them.
    for (const char* frameId : {"COMM", "USLT", "TRCK", "TXXX"})
        QVERIFY2(tag.frameList(frameId).isEmpty(), frameId);
    const TagLib::ID3v2::FrameList pictures = tag.frameList("APIC");
    // At most one picture: a single cover goes into the tag.
    QCOMPARE(pictures.size(), expected.cover.isEmpty() ? 0u : 1u);
    if (!expected.cover.isEmpty())
        QCOMPARE(bytesOf(dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front())->picture()),
                 expected.cover);
}

} // namespace

void TestFinishJoinedFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
}

QString TestFinishJoinedFile::encoded(const Pcm& pcm)
{
    // Every call writes the same partial file name, replacing an earlier one.
    const QString file = path(QStringLiteral(".Joined-partial.mp3"));
    return encodeWithSox(pcm, 128, file) ? file : QString();
}

void TestFinishJoinedFile::joinedFileCarriesTheInputs_data()
{
    QTest::addColumn<QList<InputToMake>>("inputs");
    QTest::addColumn<ExpectedTag>("expected");
    const QByteArray cover = pictureBytes(20000, 1);
    const QByteArray backCover = pictureBytes(30000, 2);
    const QByteArray bigCover = pictureBytes(3 * 1024 * 1024, 3);

    QTest::newRow("parts of one recording, no tags")
        << QList<InputToMake>{{"part 1.mp3", TagFormat::None, {}, 19997},
                            {"part 2.mp3", TagFormat::None, {}, 27113},
                            {"part 3.mp3", TagFormat::None, {}, 32909}}
        << ExpectedTag{{}, {}, {"part 1", "part 2", "part 3"}};
    // Each field comes from the first input that has it: Künstler wins over Other, 2018-04-01
    // shrinks to its year, and TIT2 repeats the album.
    QTest::newRow("ID3v2.4, then ID3v1 alone")
        << QList<InputToMake>{{"a.mp3", TagFormat::Id3v24,
                             {fields({{"TITLE", "Eins"}, {"ARTIST", "Künstler"}, {"ALBUM", "Sammlung"},
                                      {"DATE", "2018-04-01"}, {"GENRE", "Jazz"}, {"COMMENT", "nur hier"},
                                      {"TRACKNUMBER", "1"}, {"LYRICS", "la la"}})},
                             30011},
                            {"b.mp3", TagFormat::Id3v1,
                             {fields({{"TITLE", "Zwei"}, {"ARTIST", "Other"}, {"ALBUM", "Other album"},
                                      {"DATE", "1999"}, {"GENRE", "Rock"}})},
                             25013}}
        << ExpectedTag{{{"TIT2", "Sammlung"}, {"TPE1", "Künstler"}, {"TALB", "Sammlung"}, {"TDRC", "2018"},
                        {"TCON", "Jazz"}},
                       {},
                       {"Eins", "Zwei"}};
    QTest::newRow("none, then ID3v1 alone")
        << QList<InputToMake>{{"silent.mp3", TagFormat::None, {}, 21001},
                            {"old.mp3", TagFormat::Id3v1,
                             {fields({{"TITLE", "Old"}, {"ARTIST", "Elder"}, {"ALBUM", "Vinyl"}, {"DATE", "1977"},
                                      {"GENRE", "Blues"}})},
                             23003}}
        << ExpectedTag{{{"TIT2", "Vinyl"}, {"TPE1", "Elder"}, {"TALB", "Vinyl"}, {"TDRC", "1977"},
                        {"TCON", "Blues"}},
                       {},
                       {"silent", "Old"}};
    // Artist, album artist and composer come from APEv2, the album and so the title from the later
    // input, and the cover from the first.
    QTest::newRow("APEv2 with a cover, then ID3v2.4")
        << QList<InputToMake>{{"ape.mp3", TagFormat::Ape,
                             {fields({{"ARTIST", "Ape Artist"}, {"ALBUMARTIST", "Ape Band"},
                                      {"COMPOSER", "Ape Composer"}}),
                              {{.data = cover}}},
                             22229},
                            {"later.mp3", TagFormat::Id3v24, {fields({{"ALBUM", "Later Album"}})}, 21121}}
        << ExpectedTag{{{"TIT2", "Later Album"}, {"TPE1", "Ape Artist"}, {"TALB", "Later Album"},
                        {"TPE2", "Ape Band"}, {"TCOM", "Ape Composer"}},
                       cover,
                       {"ape", "later"}};
    // ALBUM_ARTIST becomes TPE2, and a back cover is used when no front cover exists; with no
    // album there is no TIT2.
    QTest::newRow("FLAC with Vorbis comments and a back cover only")
        << QList<InputToMake>{{"lossless.flac", TagFormat::Vorbis,
                             {fields({{"TITLE", "Flac"}, {"ARTIST", "Vorbis"}, {"ALBUM_ARTIST", "Xiph"},
                                      {"DATE", "2005"}}),
                              {{.data = backCover, .frontCover = false}}},
                             26017},
                            {"lossy.mp3", TagFormat::None, {}, 19991}}
        << ExpectedTag{{{"TPE1", "Vorbis"}, {"TPE2", "Xiph"}, {"TDRC", "2005"}}, backCover, {"Flac", "lossy"}};
    // A 3 MiB picture must arrive byte for byte.
    QTest::newRow("a 3 MB cover in the second input")
        << QList<InputToMake>{{"first.mp3", TagFormat::None, {}, 20021},
                            {"second.mp3", TagFormat::Id3v24, {{}, {{.data = bigCover}}}, 24007}}
        << ExpectedTag{{}, bigCover, {"first", "second"}};
    QTest::newRow("names with quotes and other letters")
        << QList<InputToMake>{{"Don't \"Stop\" – Ünïcødé 日本.mp3", TagFormat::None, {}, 20011},
                            {"«Ёлка» 'n' \"quotes\".mp3", TagFormat::Id3v24,
                             {fields({{"TITLE", "Заголовок 日本語"}, {"ALBUM", "Альбом"}})},
                             22013}}
        << ExpectedTag{{{"TIT2", "Альбом"}, {"TALB", "Альбом"}},
                       {},
                       {"Don't \"Stop\" – Ünïcødé 日本", "Заголовок 日本語"}};
}

// Inputs made by ffmpeg and LAME and tagged by TagLib, decoded and their
// tags read by the join's decoder, encoded by the join's sox command line,
// finished: FFmpeg plays exactly the joined samples from the first one on
// and finds a chapter at each input's place; TagLib finds the tags.
void TestFinishJoinedFile::joinedFileCarriesTheInputs()
{
    QFETCH(QList<InputToMake>, inputs);
    QFETCH(ExpectedTag, expected);
    QStringList files;
    qint64 recordingAt = 0;
    for (const InputToMake& input : inputs) {
        files.append(path(input.fileName));
        // The inputs together form one unbroken stretch of the sweep.
        QVERIFY(makeTaggedFile(files.last(), partOfTheRecording(recordingAt, input.sourceSamples), input.format,
                               input.tags));
        recordingAt += input.sourceSamples;
    }
    const std::optional<DecodedForJoin> decoded = decodeAsAJoin(files);
    QVERIFY(decoded);
    const Pcm& joined = decoded->pcm;
    const QList<JoinedInput>& joinedInputs = decoded->inputs;
    QCOMPARE(joinedInputs.size(), files.size());
    const QString finished = encoded(joined);
    // An empty reason means success.
    QCOMPARE(finishJoinedFile(finished, joinedInputs), QString());

    const Pcm played = decodeToPcm(finished);
    // The played length may differ from the joined one by at most 48 samples.
    QVERIFY(qAbs(played.frames() - joined.frames()) <= millisecond);
    // A lag of zero on the first 4000 frames means playback starts at the first joined sample,
    // with the encoder delay removed.
    QCOMPARE(bestLag(played, joined.firstFrames(4000), 1200), 0);

    const QJsonArray chapters = probe(finished)[u"chapters"].toArray();
    QCOMPARE(chapters.size(), inputs.size());
    qint64 start = 0;
    for (qsizetype index = 0; index < chapters.size(); ++index) {
        // Chapters lie back to back, each spanning its input's samples at 48000 Hz, within 1 ms.
        const qint64 end = start + joinedInputs[index].samples;
        QCOMPARE(chapters[index][u"tags"][u"title"].toString(), expected.chapterTitles[index]);
        const auto [startSeconds, endSeconds] = chapterBounds(chapters[index]);
        QVERIFY(qAbs(startSeconds - start / 48000.0) <= 0.001);
        QVERIFY(qAbs(endSeconds - end / 48000.0) <= 0.001);
        start = end;
    }
    verifyTag(finished, expected);
}

void TestFinishJoinedFile::chaptersCanBeLeftOut()
{
    const QString input = path(QStringLiteral("tagged.mp3"));
    QVERIFY(makeTaggedFile(input, partOfTheRecording(0, 30000), TagFormat::Id3v24,
                           {fields({{"ARTIST", "Someone"}, {"ALBUM", "Something"}})}));
    const std::optional<DecodedForJoin> decoded = decodeAsAJoin({input});
    QVERIFY(decoded);
    const QString finished = encoded(decoded->pcm);
    QList<JoinedInput> inputs = decoded->inputs;
    // A second input of no samples with the same tags: even with two inputs, chapters = false must
    // give none.
    inputs.append({input, 0, inputs.value(0).tags});
    QCOMPARE(finishJoinedFile(finished, inputs, {.chapters = false}), QString());
    QCOMPARE(probe(finished)[u"chapters"].toArray().size(), 0);
    verifyTag(finished, {{{"TIT2", "Something"}, {"TPE1", "Someone"}, {"TALB", "Something"}}, {}, {}});
}

// Inputs without tags are titled by their names.
void TestFinishJoinedFile::twoThousandInputsGiveTwoThousandChapters()
{
    QList<JoinedInput> inputs;
    for (int index = 0; index < 2000; ++index)
        inputs.append({path(QStringLiteral("track %1.mp3").arg(index, 4, 10, QLatin1Char('0'))), millisecond});
    const Pcm twoSeconds = pcmOfGraph(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"));
    const QString finished = encoded(twoSeconds);
    QCOMPARE(finishJoinedFile(finished, inputs), QString());

    const QJsonArray chapters = probe(finished)[u"chapters"].toArray();
    QCOMPARE(chapters.size(), 2000);
    for (qsizetype index = 0; index < chapters.size(); ++index) {
        QCOMPARE(chapters[index][u"tags"][u"title"].toString(), QStringLiteral("track %1").arg(index, 4, 10, QLatin1Char('0')));
        const auto [startSeconds, endSeconds] = chapterBounds(chapters[index]);
        // Chapter i runs from i ms to i + 1 ms.
        QCOMPARE(qRound(startSeconds * 1000), int(index));
        QCOMPARE(qRound(endSeconds * 1000), int(index + 1));
    }
}

// sox exits with 0 when its disk fills up: what it left must not become
// the joined file. It is found out before anything is written.
void TestFinishJoinedFile::incompleteAudioFailsUntouched_data()
{
    QTest::addColumn<qsizetype>("bytesCutOff");
    // 384 bytes are one frame at 128 kbps and 48000 Hz: three whole frames, or half of one.
    QTest::newRow("last frames") << qsizetype(3 * 384);
    QTest::newRow("half a last frame") << qsizetype(384 / 2);
}

void TestFinishJoinedFile::incompleteAudioFailsUntouched()
{
    QFETCH(qsizetype, bytesCutOff);
    const Pcm second = pcmOfGraph(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=1"));
    const QString encodedFile = encoded(second);
    QFile cut(encodedFile);
    QVERIFY(cut.resize(cut.size() - bytesCutOff));
    // The cut file's bytes, to show finishing leaves them unchanged.
    const QByteArray before = contentOf(encodedFile);

    const QString reason = finishJoinedFile(encodedFile, {{path(QStringLiteral("in.mp3")), second.frames()}});
    QVERIFY(!reason.isEmpty());
    QCOMPARE(contentOf(encodedFile), before);
}

// The encoded audio fills a small file system of its own, mounted by the
// test, up to less than the tag needs. The reason is the system's.
void TestFinishJoinedFile::fullDiskFailsWithTheSystemsReason()
{
    const QString smallDisk = path(QStringLiteral("small disk"));
    // The mount may be unavailable; the test is then skipped with the reason it gives.
    const SmallFileSystem disk(smallDisk, 256);
    if (!disk.mounted())
        QSKIP(disk.skipReason().constData());
    const Pcm fiveSeconds = pcmOfGraph(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=5"));
    const QString encodedFile = QDir(smallDisk).filePath(QStringLiteral(".Joined-partial.mp3"));
    QVERIFY(QFile::copy(encoded(fiveSeconds), encodedFile));
    QFile filler(QDir(smallDisk).filePath(QStringLiteral("filler")));
    // Unbuffered, so each 1 KiB write reaches the disk at once and the loop ends on the first
    // short write, once the disk is full.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (filler.write(QByteArray(1024, 'x')) == 1024) {
    }
    filler.close();
    QList<JoinedInput> inputs;
    // 200 chapters grow the tag beyond the space left; only the first input holds samples.
    for (int index = 0; index < 200; ++index)
        inputs.append({path(QStringLiteral("chapter %1.mp3").arg(index)), index ? 0 : fiveSeconds.frames()});

    const QString reason = finishJoinedFile(encodedFile, inputs);
    // The system's text for a full disk, passed through unchanged.
    QVERIFY2(reason.contains(QStringLiteral("No space left on device")), qPrintable(reason));
}

// A tag larger than ID3v2's 28-bit size field would wrap it, and no reader
// would find the audio: the join fails before anything is written.
void TestFinishJoinedFile::tagTooLargeForId3v2FailsUntouched()
{
    const Pcm second = pcmOfGraph(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=1"));
    const QString encodedFile = encoded(second);
    const QByteArray before = contentOf(encodedFile);
    // 257 MiB is 269484032 bytes, more than the 268435455 that ID3v2's 28-bit size field holds.
    const JoinedInput input{path(QStringLiteral("in.mp3")), second.frames(),
                            {.cover = TagPicture{QByteArray(257 * 1024 * 1024, 0x55), QStringLiteral("image/jpeg"), {}}}};

    const QString reason = finishJoinedFile(encodedFile, {input});
    QVERIFY2(reason.contains(QStringLiteral("larger than an MP3 file's tag can hold")), qPrintable(reason));
    QCOMPARE(contentOf(encodedFile), before);
}

QTEST_GUILESS_MAIN(TestFinishJoinedFile)
#include "tst_finishjoinedfile.moc"
