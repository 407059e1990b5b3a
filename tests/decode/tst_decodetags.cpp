#include "AudioMakers.h"
#include "DecoderRun.h"
#include "JoinFixture.h"
#include "TagBytes.h"
#include "TaggedInputs.h"

#include "tools/DecoderReports.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>

using namespace tessaloop;
using namespace tessaloop::testing;

Q_DECLARE_METATYPE(tessaloop::testing::TagFormat)
Q_DECLARE_METATYPE(QList<tessaloop::testing::PictureToWrite>)

namespace {

const QString shortTone = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.1");

// Each input's tags as a join reads them from the decoder's reports.
QList<InputTags> reportedTags(const DecoderRun& run)
{
    QList<InputTags> inputs{InputTags()};
    for (const QByteArray& line : run.lines) {
        const std::optional<DecoderReport> report = DecoderReport::parse(line);
        if (report && report->ends())
            inputs.append(InputTags());
        else if (report && report->kind != DecoderReport::Kind::Length)
            addTag(inputs.last(), *report);
    }
    inputs.removeLast();
    return inputs;
}

// Decodes file, whose audio must be that of plain (the same audio without
// the tags), into the tags reported of it.
void decodeAsItsAudio(const QString& file, const QString& plain, InputTags& tags, const DecoderLaunch& launch = {})
{
    const DecoderRun expected = runDecoder({plain});
    QCOMPARE(expected.exitCode, 0);
    const DecoderRun run = runDecoder({file}, launch);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.frames() > 0);
    QVERIFY(run.audio == expected.audio);
    const QList<InputTags> reported = reportedTags(run);
    QCOMPARE(reported.size(), 1);
    tags = reported.first();
}

// The decoder with the memory that decoding takes and a few tens of
// megabytes more: a tag that would take more fails to allocate, and costs
// the file its tags.
DecoderLaunch withMemoryLimit()
{
    return {.arguments = {}, .childSetup = [] {
        const rlim_t bytes = rlim_t(96) << 20;
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_DATA, &limit);
    }};
}

qint64 largestChildMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// ID3v2's sizes: seven bits in each byte.
QByteArray syncSafe(quint32 size)
{
    QByteArray bytes;
    for (const int shift : {21, 14, 7, 0})
        bytes.append(char(size >> shift & 0x7F));
    return bytes;
}

QByteArray bigEndian(quint32 size)
{
    QByteArray bytes;
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char(size >> shift & 0xFF));
    return bytes;
}

// An ID3v2.3 title frame whose text is zlib-compressed (frame flag 0x0080):
// its data is the inflated size and the zlib stream, as qCompress makes it.
QByteArray compressedTitleFrame(qsizetype inflatedBytes)
{
    const QByteArray data = qCompress(QByteArray(1, '\0') + QByteArray(inflatedBytes, 'A'), 1);
    return "TIT2" + bigEndian(quint32(data.size())) + QByteArray("\x00\x80", 2) + data;
}

// A WAV (little-endian sizes, "id3 ") or AIFF (big-endian, "ID3 ") file
// with the tag as a chunk after all the others, as TagLib writes it.
QByteArray withId3Chunk(QByteArray riff, const QByteArray& tag, bool bigEndianSizes)
{
    const auto size = [bigEndianSizes](qsizetype value) {
        QByteArray bytes = bigEndian(quint32(value));
        if (!bigEndianSizes)
            std::reverse(bytes.begin(), bytes.end());
        return bytes;
    };
    riff += (bigEndianSizes ? "ID3 " : "id3 ") + size(tag.size()) + tag;
    if (tag.size() % 2 != 0)
        riff += '\0';
    return riff.left(4) + size(riff.size() - 8) + riff.mid(8);
}

QByteArray pngBytes(qsizetype size)
{
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pictureBytes(size, 9).mid(8);
}

} // namespace

// The decoder reads each input's tags from the file it already has open,
// read-only, and reports them bounded: texts of at most 1024 bytes without
// control characters, a cover only when its bytes are an image of a known
// format, and only the first input's cover.
class TestDecodeTags : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsEachFormat_data();
    void readsEachFormat();
    void takesTheFrontCoverElseTheFirstImage_data();
    void takesTheFrontCoverElseTheFirstImage();
    void textsAreBoundedAndPlain_data();
    void textsAreBoundedAndPlain();
    void onlyTheFirstCoverIsReported();
    void hostileTagsAreOnlyData_data();
    void hostileTagsAreOnlyData();
    void compressedFramesInflateWithinABound_data();
    void compressedFramesInflateWithinABound();
    void deepChaptersCostAtMostTheTags_data();
    void deepChaptersCostAtMostTheTags();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString tagged(const QString& name, TagFormat format, const TagsToWrite& tags);
    // The tags of one input as the decoder reports them; none when it fails.
    std::optional<InputTags> tagsOf(const QString& file);

    QTemporaryDir m_folder;
    QByteArray m_audio; // a little LAME-encoded audio, without tags
};

void TestDecodeTags::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_audio = readFile(tagged(QStringLiteral("plain.mp3"), TagFormat::None, {}));
    QVERIFY(!m_audio.isEmpty());
}

QString TestDecodeTags::tagged(const QString& name, TagFormat format, const TagsToWrite& tags)
{
    const QString file = path(name);
    if (!makeTaggedFile(file, shortTone, format, tags))
        qWarning("cannot make %s", qPrintable(file));
    return file;
}

std::optional<InputTags> TestDecodeTags::tagsOf(const QString& file)
{
    const DecoderRun run = runDecoder({file});
    const QList<InputTags> tags = reportedTags(run);
    if (run.exitCode != 0 || run.reports.size() != 1 || tags.size() != 1)
        return std::nullopt;
    return tags.first();
}

void TestDecodeTags::readsEachFormat_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<TagFormat>("format");
    QTest::addColumn<bool>("latin1Only");
    QTest::addColumn<bool>("keepsAllFields"); // ID3v1 has no album artist and composer
    QTest::addColumn<bool>("keepsPictures");
    QTest::newRow("ID3v2.4") << "a.mp3" << TagFormat::Id3v24 << false << true << true;
    QTest::newRow("ID3v2.3") << "b.mp3" << TagFormat::Id3v23 << false << true << true;
    QTest::newRow("ID3v1 alone") << "c.mp3" << TagFormat::Id3v1 << true << false << false;
    QTest::newRow("APEv2 alone") << "d.mp3" << TagFormat::Ape << false << true << true;
    QTest::newRow("FLAC") << "e.flac" << TagFormat::Vorbis << false << true << true;
    QTest::newRow("Ogg Vorbis") << "f.ogg" << TagFormat::Vorbis << false << true << true;
    QTest::newRow("MP4") << "g.m4a" << TagFormat::Mp4 << false << true << true;
    QTest::newRow("WAV") << "h.wav" << TagFormat::RiffId3 << false << true << true;
    QTest::newRow("AIFF") << "i.aiff" << TagFormat::RiffId3 << false << true << true;
    QTest::newRow("FLAC named .mp3") << "j.mp3" << TagFormat::Vorbis << false << true << true;
}

void TestDecodeTags::readsEachFormat()
{
    QFETCH(QString, fileName);
    QFETCH(TagFormat, format);
    QFETCH(bool, latin1Only);
    QFETCH(bool, keepsAllFields);
    QFETCH(bool, keepsPictures);
    const QString artist = latin1Only ? QStringLiteral("Säge") : QStringLiteral("Säge Пила 鋸");
    const QByteArray cover = pictureBytes(5000, 7);
    const TagsToWrite written{.fields = {{QStringLiteral("TITLE"), QStringLiteral("Track")},
                                         {QStringLiteral("ARTIST"), artist},
                                         {QStringLiteral("ALBUM"), QStringLiteral("Album")},
                                         {QStringLiteral("ALBUMARTIST"), QStringLiteral("Band")},
                                         {QStringLiteral("DATE"), QStringLiteral("2019")},
                                         {QStringLiteral("GENRE"), QStringLiteral("Rock")},
                                         {QStringLiteral("COMPOSER"), QStringLiteral("Writer")}},
                              .pictures = {{.data = cover}}};
    QString file = tagged(fileName, format, written);
    if (fileName.endsWith(QLatin1String(".mp3")) && format == TagFormat::Vorbis) {
        // Made as FLAC, then named .mp3: its container decides, not its name.
        const QString flac = path(QStringLiteral("named.flac"));
        QVERIFY(makeTaggedFile(flac, shortTone, format, written));
        QVERIFY(QFile::remove(file) && QFile::rename(flac, file));
    }
    const std::optional<InputTags> tags = tagsOf(file);
    QVERIFY(tags);
    QCOMPARE(tags->title, QStringLiteral("Track"));
    QCOMPARE(tags->artist, artist);
    QCOMPARE(tags->album, QStringLiteral("Album"));
    QCOMPARE(tags->year, QStringLiteral("2019"));
    QCOMPARE(tags->genre, QStringLiteral("Rock"));
    QCOMPARE(tags->albumArtist, keepsAllFields ? QStringLiteral("Band") : QString());
    QCOMPARE(tags->composer, keepsAllFields ? QStringLiteral("Writer") : QString());
    QCOMPARE(tags->cover.has_value(), keepsPictures);
    if (keepsPictures) {
        QCOMPARE(tags->cover->data, cover);
        QCOMPARE(tags->cover->mimeType, QStringLiteral("image/jpeg"));
    }
}

void TestDecodeTags::takesTheFrontCoverElseTheFirstImage_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<TagFormat>("format");
    QTest::addColumn<QList<PictureToWrite>>("pictures"); // in the file's order
    QTest::addColumn<int>("taken");                      // -1: none
    QTest::addColumn<QString>("mimeType");
    const PictureToWrite back{.data = pictureBytes(3000, 1), .frontCover = false};
    const PictureToWrite front{.data = pictureBytes(3000, 2)};
    const QList<TagFormat> formats{TagFormat::Id3v24, TagFormat::Vorbis, TagFormat::Ape};
    const QStringList names{QStringLiteral("id3.mp3"), QStringLiteral("flac.flac"), QStringLiteral("ape.mp3")};
    const QString jpeg = QStringLiteral("image/jpeg");
    for (qsizetype kind = 0; kind < formats.size(); ++kind) {
        const char* name = qPrintable(names[kind]);
        QTest::addRow("%s: back then front", name) << names[kind] << formats[kind]
                                                   << QList<PictureToWrite>{back, front} << 1 << jpeg;
        QTest::addRow("%s: back only", name) << names[kind] << formats[kind] << QList<PictureToWrite>{back} << 0
                                             << jpeg;
        QTest::addRow("%s: none", name) << names[kind] << formats[kind] << QList<PictureToWrite>{} << -1 << QString();
    }
    // What a tag calls a picture is looked at: text is none, a bitmap is not
    // a cover format, and the type comes from the bytes, not from the tag.
    const PictureToWrite textAsFront{.data = "not a picture at all"};
    QTest::newRow("APEv2: a front cover of text, then a back cover")
        << "ape.mp3" << TagFormat::Ape << QList<PictureToWrite>{textAsFront, back} << 1 << jpeg;
    QTest::newRow("ID3v2: a bitmap") << "id3.mp3" << TagFormat::Id3v24
                                     << QList<PictureToWrite>{{.data = "BM" + pictureBytes(3000, 3).mid(2),
                                                               .mimeType = QStringLiteral("image/bmp")}}
                                     << -1 << QString();
    QTest::newRow("ID3v2: a PNG said to be of a 5,000-character type")
        << "id3.mp3" << TagFormat::Id3v24
        << QList<PictureToWrite>{{.data = pngBytes(3000), .mimeType = QString(5000, QLatin1Char('x'))}} << 0
        << QStringLiteral("image/png");
}

void TestDecodeTags::takesTheFrontCoverElseTheFirstImage()
{
    QFETCH(QString, fileName);
    QFETCH(TagFormat, format);
    QFETCH(QList<PictureToWrite>, pictures);
    QFETCH(int, taken);
    const std::optional<InputTags> tags = tagsOf(tagged(fileName, format, {.pictures = pictures}));
    QVERIFY(tags);
    QCOMPARE(tags->cover.has_value(), taken >= 0);
    if (taken < 0)
        return;
    QCOMPARE(tags->cover->data, pictures[taken].data);
    QTEST(tags->cover->mimeType, "mimeType");
}

void TestDecodeTags::textsAreBoundedAndPlain_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reported");
    QTest::newRow("escapes, line breaks and a bell")
        << QStringLiteral("\033[31mRed\r\nLine\a") << QStringLiteral("[31mRed Line");
    QTest::newRow("a C1 control") << QStringLiteral("one\u0085two") << QStringLiteral("one two");
    QTest::newRow("only controls") << QStringLiteral("\r\n\t") << QString();
    // 1024 bytes hold 341 characters of three bytes; the 342nd is not cut.
    QTest::newRow("a title of a megabyte") << QString(350000, QChar(0x65E5)) << QString(341, QChar(0x65E5));
}

void TestDecodeTags::textsAreBoundedAndPlain()
{
    QFETCH(QString, written);
    const std::optional<InputTags> tags = tagsOf(
        tagged(QStringLiteral("texts.mp3"), TagFormat::Id3v24, {.fields = {{QStringLiteral("TITLE"), written}}}));
    QVERIFY(tags);
    QTEST(tags->title, "reported");
}

// The joined file takes the first cover there is; the decoder does not
// read a picture again after it.
void TestDecodeTags::onlyTheFirstCoverIsReported()
{
    const QString none = tagged(QStringLiteral("none.mp3"), TagFormat::Id3v24, {});
    const QString first = tagged(QStringLiteral("first.mp3"), TagFormat::Id3v24, {.pictures = {{pictureBytes(2000, 4)}}});
    const QString second = tagged(QStringLiteral("second.flac"), TagFormat::Vorbis, {.pictures = {{pictureBytes(2000, 5)}}});
    const DecoderRun run = runDecoder({none, first, second});
    QCOMPARE(run.exitCode, 0);
    const QList<InputTags> tags = reportedTags(run);
    QCOMPARE(tags.size(), 3);
    QVERIFY(!tags[0].cover);
    QVERIFY(tags[1].cover);
    QCOMPARE(tags[1].cover->data, pictureBytes(2000, 4));
    QVERIFY(!tags[2].cover);
}

// Tags are data from anywhere: sizes that claim more than the file holds
// neither reach past it nor make anything allocate what they claim, and a
// compressed title that inflates past a megabyte costs the file its title
// (compressedFramesInflateWithinABound), not the decoder its life or the
// machine its memory. The audio is joined;
// where the tag hides it (as it does from the ffmpeg program), the file is
// told as holding none.
void TestDecodeTags::hostileTagsAreOnlyData_data()
{
    QTest::addColumn<QByteArray>("before"); // the audio
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("decodes");
    const QByteArray title = QByteArray("TIT2") + bigEndian(6) + QByteArray(2, '\0') + QByteArray("\0Hello", 6);
    QTest::newRow("ID3v2 tag claiming 200 MB of a 20 KB file")
        << QByteArray("ID3\x04\x00\x00", 6) + syncSafe(200 * 1024 * 1024) + title + QByteArray(10000, '\0')
        << QByteArray() << QString() << false;
    QTest::newRow("frame size past the tag's end")
        << id3v23Tag("TIT2" + bigEndian(0x40000000) + QByteArray(32, 'x')) << QByteArray() << QString() << true;
    QTest::newRow("picture frame claiming 2 GB")
        << id3v23Tag("APIC" + bigEndian(0x7FFFFFFF) + QByteArray(32, 'x')) << QByteArray() << QString() << true;
    QTest::newRow("APEv2 footer claiming 200 MB")
        << QByteArray()
        << QByteArray("APETAGEX") + QByteArray("\xD0\x07\x00\x00", 4) + QByteArray("\x00\x00\x80\x0C", 4)
               + QByteArray("\x05\x00\x00\x00", 4) + QByteArray(12, '\0')
        << QString() << true;
    QTest::newRow("a compressed title of 4 MB") << id3v23Tag(compressedTitleFrame(4 << 20)) << QByteArray()
                                               << QString() << true;
    QTest::newRow("a compressed title of 300 MB") << id3v23Tag(compressedTitleFrame(300 << 20)) << QByteArray()
                                                 << QString() << true;
}

void TestDecodeTags::hostileTagsAreOnlyData()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString file = path(QStringLiteral("hostile.mp3"));
    QVERIFY(writeFile(file, before + m_audio + after));
    QFETCH(bool, decodes);
    const DecoderRun run = runDecoder({file});
    QVERIFY(run.finished);
    QCOMPARE(run.reports.size(), 1);
    if (!decodes) {
        QVERIFY2(run.reports.first().startsWith("fail noaudio"), run.reports.first().constData());
        return;
    }
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.frames() > 0);
    QCOMPARE(reportedFrames(run.reports.first()), run.frames());
    QTEST(reportedTags(run).value(0).title, "title");
    const qint64 limitKb = 1200 * 1024;
    QVERIFY2(largestChildMemoryKb() < limitKb, qPrintable(QString::number(largestChildMemoryKb())));
}

// A compressed ID3v2 frame of a few hundred kilobytes can inflate to
// hundreds of megabytes, and TagLib inflates a frame whole. The frames of
// one file inflate to a megabyte in all, and its pictures to one cover's
// worth: a frame that would take more is left unread, whatever size it
// claims, and the frames around it and the audio are read as always.
void TestDecodeTags::compressedFramesInflateWithinABound_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qsizetype>("coverSize");
    const qsizetype noCover = 0;
    const qint64 hundredsOfMegabytes = 300 << 20;
    const auto title = [](int version) { return id3v2Frame(version, "TIT2", QByteArray("\0Hello", 6)); };
    const auto album = [](int version) { return id3v2Frame(version, "TALB", QByteArray("\0Album", 6)); };
    // Version 3: the flag 0x0080, then the inflated size that the frame
    // claims, then the zlib stream.
    const auto compressed = [](const QByteArray& id, const QByteArray& zlib, quint32 claimedSize) {
        return id3v2Frame(3, id, bigEndian(claimedSize) + zlib, QByteArray("\x00\x80", 2));
    };
    const auto zeros = [&](const QByteArray& id, const QByteArray& prefix, qint64 count, quint32 claimedSize) {
        return compressed(id, zlibStreamWithZeros(prefix, count), claimedSize);
    };
    // Version 4: compressed with its data length indicated (0x0009), or
    // its data also unsynchronised (0x000B).
    const auto zeros24 = [&](bool unsynchronisedData) {
        const qint64 inflated = hundredsOfMegabytes + 2;
        const QByteArray data = id3v2Size(inflated) + zlibStreamWithZeros(QByteArray("x\0", 2), hundredsOfMegabytes);
        if (unsynchronisedData)
            return id3v2Frame(4, "PRIV", unsynchronised(data), QByteArray("\x00\x0B", 2));
        return id3v2Frame(4, "PRIV", data, QByteArray("\x00\x09", 2));
    };
    const QByteArray text("\0", 1);
    const QByteArray png = QByteArray("\0image/png\0\x03\0", 13) + QByteArray("\x89PNG\r\n\x1A\n", 8);
    const auto inflated = [](const QByteArray& prefix, qint64 count) { return quint32(prefix.size() + count); };

    const QByteArray zerosText = zeros("TXXX", text, hundredsOfMegabytes, inflated(text, hundredsOfMegabytes));
    QTest::newRow("hundreds of megabytes of zeros")
        << id3v2Tag(3, title(3) + zerosText + album(3)) << "Hello" << noCover;
    QTest::newRow("the same, claiming ten bytes")
        << id3v2Tag(3, title(3) + zeros("TXXX", text, hundredsOfMegabytes, 10) + album(3)) << "Hello" << noCover;
    const QByteArray escapes =
        id3v2Frame(3, "TXXX", QByteArray("\0k\0", 3) + QByteArray("\xFF\xE0\xFF\x00", 4).repeated(50));
    QTest::newRow("the same in a tag unsynchronised whole")
        << id3v2Tag(3, unsynchronised(title(3) + escapes + zerosText + album(3)), char(0x80)) << "Hello" << noCover;
    QTest::newRow("version 4, its data length indicated")
        << id3v2Tag(4, title(4) + zeros24(false) + album(4)) << "Hello" << noCover;
    QTest::newRow("version 4, its data unsynchronised")
        << id3v2Tag(4, title(4) + zeros24(true) + album(4)) << "Hello" << noCover;
    const QByteArray zerosPicture = zeros("APIC", png, hundredsOfMegabytes, inflated(png, hundredsOfMegabytes));
    QTest::newRow("a picture of hundreds of megabytes")
        << id3v2Tag(3, title(3) + zerosPicture + album(3)) << "Hello" << noCover;
    const QByteArray megabyteOfText = QByteArray("\0x\0", 3) + QByteArray((1 << 20) - 16, 'A');
    const QByteArray textFrame = compressed("TXXX", qCompress(megabyteOfText).mid(4), quint32(megabyteOfText.size()));
    QTest::newRow("two hundred frames of a megabyte")
        << id3v2Tag(3, title(3) + textFrame.repeated(200) + album(3)) << "Hello" << noCover;
    const QByteArray longTitle = text + QByteArray(512 * 1024, 'A');
    QTest::newRow("a title of half a megabyte, read")
        << id3v2Tag(3, compressed("TIT2", qCompress(longTitle).mid(4), quint32(longTitle.size())) + album(3))
        << QString(1024, QLatin1Char('A')) << noCover;
    const qint64 coverZeros = 2 << 20;
    QTest::newRow("a cover of two megabytes, read")
        << id3v2Tag(3, title(3) + zeros("APIC", png, coverZeros, inflated(png, coverZeros)) + album(3)) << "Hello"
        << qsizetype(8 + coverZeros);
}

// Each with the memory that decoding takes and a few tens of megabytes
// more, so that what a tag would take beyond that costs the file its tags.
void TestDecodeTags::compressedFramesInflateWithinABound()
{
    QFETCH(QByteArray, tag);
    const QString file = path(QStringLiteral("compressed.mp3"));
    QVERIFY(writeFile(file, tag + m_audio));
    InputTags tags;
    decodeAsItsAudio(file, path(QStringLiteral("plain.mp3")), tags, withMemoryLimit());
    if (QTest::currentTestFailed())
        return;
    QTEST(tags.title, "title");
    QCOMPARE(tags.album, QStringLiteral("Album"));
    QFETCH(qsizetype, coverSize);
    QCOMPARE(tags.cover ? tags.cover->data.size() : 0, coverSize);
}

// TagLib parses the frames within a chapter (CHAP) or a table of contents
// (CTOC) by recursion: nested 20,000 deep, in a tag of half a megabyte,
// they would overflow the decoder's stack and fail the whole join. They are
// never parsed: an MP3 keeps the title beside them; a WAV or AIFF, whose
// ID3v2 chunk TagLib reads its own way, is read without tags. The audio is
// the file's audio all the same.
void TestDecodeTags::deepChaptersCostAtMostTheTags_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("chapterFrameId");
    QTest::addColumn<QString>("title");
    QTest::newRow("MP3, chapters") << "mp3" << QByteArray("CHAP") << QStringLiteral("Hello");
    QTest::newRow("MP3, tables of contents") << "mp3" << QByteArray("CTOC") << QStringLiteral("Hello");
    QTest::newRow("WAV, chapters") << "wav" << QByteArray("CHAP") << QString();
    QTest::newRow("AIFF, tables of contents") << "aiff" << QByteArray("CTOC") << QString();
}

void TestDecodeTags::deepChaptersCostAtMostTheTags()
{
    QFETCH(QString, extension);
    QFETCH(QByteArray, chapterFrameId);
    const QString plain = path(QStringLiteral("untagged.") + extension);
    if (extension != QLatin1String("mp3"))
        QVERIFY(makeAudio(plain, shortTone, {}));
    else
        QVERIFY(writeFile(plain, m_audio));
    const QByteArray tag = id3v2TagOfNestedChapters(chapterFrameId, 20000, QStringLiteral("Hello"));
    const QByteArray untagged = readFile(plain);
    const QString file = path(QStringLiteral("chapters.") + extension);
    QVERIFY(writeFile(file, extension == QLatin1String("mp3")
                                ? tag + untagged
                                : withId3Chunk(untagged, tag, extension == QLatin1String("aiff"))));
    InputTags tags;
    decodeAsItsAudio(file, plain, tags);
    if (QTest::currentTestFailed())
        return;
    QTEST(tags.title, "title");
}

QTEST_GUILESS_MAIN(TestDecodeTags)
#include "tst_decodetags.moc"
