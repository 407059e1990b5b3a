/*
 * Tests the tag side of a join. readInputTags reads each input format, and joinedTagContent picks
 * the shared tags from the first input that has each and builds one chapter per input.
 * renderId3v23Tag writes the result as an ID3v2.3 tag. readBack puts that tag in front of real
 * audio and opens it with TagLib, so the checks see what a tag reader sees, chapters and tables of
 * contents included. A last group feeds tags with lying sizes and checks that reading them stays
 * within the file and within a memory bound.
 */
#include "EncodingFixtures.h"
#include "TaggedInputs.h"

#include "join/Id3v23Tag.h"
#include "join/JoinedTagContent.h"

#include <QTemporaryDir>
#include <QtTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tableofcontentsframe.h>

#include <sys/resource.h>

using namespace tessaloop;
using namespace tessaloop::testing;

// Registers TagFormat so the data tables can hold it in a column.
Q_DECLARE_METATYPE(tessaloop::testing::TagFormat)

class TestJoinedTags : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsEachFormat_data();
    void readsEachFormat();
    void takesTheFrontCoverElseTheFirstPicture_data();
    void takesTheFrontCoverElseTheFirstPicture();
    void sharedTagsComeFromTheFirstInputThatHasEach();
    void chaptersMeetExactly();
    void tagIsId3v23AsTagLibReadsIt();
    void everyChapterIsInTheTableOfContents();
    void hostileTagsAreOnlyData_data();
    void hostileTagsAreOnlyData();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Makes a tagged short tone in the test folder. A failure only warns, so the row then fails at
    // its comparisons.
    QString tagged(const QString& name, TagFormat format, const TagsToWrite& tags);
    // The rendered tag before a little audio, as TagLib reads the file.
    std::unique_ptr<TagLib::MPEG::File> readBack(const JoinedTagContent& content);

    QTemporaryDir m_folder;
    QByteArray m_audio; // a little sox-encoded audio
};

namespace {

// A 0.1 s sine at 44.1 kHz: the audio behind every tagged input.
const QString shortTone = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.1");

// toCString(true) gives UTF-8, which is decoded back into a QString here.
QString text(const TagLib::String& value)
{
    return QString::fromUtf8(value.toCString(true));
}

QString frameText(const TagLib::ID3v2::Tag& tag, const char* frameId)
{
    const TagLib::ID3v2::FrameList frames = tag.frameList(frameId);
    // Empty when the tag has no frame with that ID; otherwise the first such frame's text.
    return frames.isEmpty() ? QString() : text(frames.front()->toString());
}

QByteArray bytesOf(const TagLib::ByteVector& bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// ru_maxrss is the process's peak resident size so far, in kilobytes on Linux. A peak never falls,
// so a rise across a call is what that call added above the earlier peak.
qint64 peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ID3v2's sizes: seven bits in each byte.
QByteArray syncSafe(quint32 size)
{
    QByteArray bytes;
    // Four 7-bit groups, highest first, so only sizes below 2^28 fit: 200 gives 0, 0, 1, 72.
    for (const int shift : {21, 14, 7, 0})
        bytes.append(char(size >> shift & 0x7F));
    return bytes;
}

QByteArray bigEndian(quint32 size)
{
    QByteArray bytes;
    // ID3v2.3 frame sizes are plain 32-bit big-endian: 6 gives 0, 0, 0, 6.
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char(size >> shift & 0xFF));
    return bytes;
}

} // namespace

void TestJoinedTags::initTestCase()
{
    // Real MP3 audio, made once, that readBack and the hostile rows place after their tags.
    m_audio = soxEncoded(pcmOfGraph(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=0.2")), 128,
                         path(QStringLiteral("audio.mp3")));
    QVERIFY(!m_audio.isEmpty());
}

QString TestJoinedTags::tagged(const QString& name, TagFormat format, const TagsToWrite& tags)
{
    const QString file = path(name);
    if (!makeTaggedFile(file, shortTone, format, tags))
        qWarning("cannot make %s", qPrintable(file));
    return file;
}

std::unique_ptr<TagLib::MPEG::File> TestJoinedTags::readBack(const JoinedTagContent& content)
{
    // Each call overwrites the same rendered.mp3; the returned File must outlive any Tag taken
    // from it.
    const QString file = path(QStringLiteral("rendered.mp3"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(renderId3v23Tag(content) + m_audio);
    out.close();
    // false skips reading the audio properties, since only the tag is checked.
    return std::make_unique<TagLib::MPEG::File>(QFile::encodeName(file).constData(), false);
}

void TestJoinedTags::readsEachFormat_data()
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
}

void TestJoinedTags::readsEachFormat()
{
    QFETCH(QString, fileName);
    QFETCH(TagFormat, format);
    QFETCH(bool, latin1Only);
    QFETCH(bool, keepsAllFields);
    QFETCH(bool, keepsPictures);
    // Rows limited to Latin-1 get an artist that fits it; the others mix Latin, Cyrillic and CJK
    // text to exercise Unicode handling.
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
    const InputTags tags = readInputTags(tagged(fileName, format, written));
    QCOMPARE(tags.title, QStringLiteral("Track"));
    QCOMPARE(tags.artist, artist);
    QCOMPARE(tags.album, QStringLiteral("Album"));
    QCOMPARE(tags.year, QStringLiteral("2019"));
    QCOMPARE(tags.genre, QStringLiteral("Rock"));
    QCOMPARE(tags.albumArtist, keepsAllFields ? QStringLiteral("Band") : QString());
    QCOMPARE(tags.composer, keepsAllFields ? QStringLiteral("Writer") : QString());
    QCOMPARE(tags.cover.has_value(), keepsPictures);
    if (keepsPictures)
        QCOMPARE(tags.cover->data, cover);
}

void TestJoinedTags::takesTheFrontCoverElseTheFirstPicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<TagFormat>("format");
    QTest::addColumn<QList<bool>>("frontCovers"); // the pictures, in the file's order
    QTest::addColumn<int>("taken");                // -1: none
    const QList<TagFormat> formats{TagFormat::Id3v24, TagFormat::Vorbis, TagFormat::Ape};
    const QStringList names{QStringLiteral("id3.mp3"), QStringLiteral("flac.flac"), QStringLiteral("ape.mp3")};
    for (qsizetype kind = 0; kind < formats.size(); ++kind) {
        const QString& name = names[kind];
        // Flags in file order: a later front cover beats an earlier back picture, a lone back
        // picture is still taken, and no picture means no cover.
        QTest::addRow("%s: back then front", qPrintable(name)) << name << formats[kind] << QList<bool>{false, true} << 1;
        QTest::addRow("%s: back only", qPrintable(name)) << name << formats[kind] << QList<bool>{false} << 0;
        QTest::addRow("%s: none", qPrintable(name)) << name << formats[kind] << QList<bool>{} << -1;
    }
}

void TestJoinedTags::takesTheFrontCoverElseTheFirstPicture()
{
    QFETCH(QString, fileName);
    QFETCH(TagFormat, format);
    QFETCH(QList<bool>, frontCovers);
    QFETCH(int, taken);
    TagsToWrite written;
    for (qsizetype index = 0; index < frontCovers.size(); ++index)
        written.pictures.append({.data = pictureBytes(3000, quint32(index)), .frontCover = frontCovers[index]});
    const InputTags tags = readInputTags(tagged(fileName, format, written));
    QCOMPARE(tags.cover.has_value(), taken >= 0);
    if (taken >= 0)
        QCOMPARE(tags.cover->data, written.pictures[taken].data);
}

// Artist from the first input, album (and so the title) from the second,
// the cover from the third, though the third has an artist too. Nothing of
// one input's own: no comment, no lyrics, no track number.
void TestJoinedTags::sharedTagsComeFromTheFirstInputThatHasEach()
{
    const QByteArray cover = pictureBytes(2000, 3);
    // Each input pairs a file with its length in samples; the last file never exists.
    const QList<JoinedInput> inputs{
        {tagged(QStringLiteral("one.mp3"), TagFormat::Id3v24,
                {.fields = {{QStringLiteral("ARTIST"), QStringLiteral("First")},
                            {QStringLiteral("COMMENT"), QStringLiteral("mine")}}}),
         100},
        {tagged(QStringLiteral("Don't \"stop\" – Ünïcødé 日本.v2.mp3"), TagFormat::Id3v1,
                {.fields = {{QStringLiteral("ALBUM"), QStringLiteral("Second")},
                            {QStringLiteral("TRACKNUMBER"), QStringLiteral("2")}}}),
         100},
        {tagged(QStringLiteral("three.flac"), TagFormat::Vorbis,
                {.fields = {{QStringLiteral("ARTIST"), QStringLiteral("Third")},
                            {QStringLiteral("TITLE"), QStringLiteral("Own title")},
                            {QStringLiteral("LYRICS"), QStringLiteral("la la")}},
                 .pictures = {{.data = cover}}}),
         100},
        {path(QStringLiteral("gone.mp3")), 100},
    };
    // true asks for chapters; the same inputs with false give none, as the last check shows.
    const JoinedTagContent content = joinedTagContent(inputs, true);
    QCOMPARE(content.tags.artist, QStringLiteral("First"));
    QCOMPARE(content.tags.album, QStringLiteral("Second"));
    // The title is the second input's album, not the third input's own title.
    QCOMPARE(content.tags.title, QStringLiteral("Second"));
    QVERIFY(content.tags.cover);
    QCOMPARE(content.tags.cover->data, cover);
    QStringList titles;
    for (const Chapter& chapter : content.chapters)
        titles.append(chapter.title);
    QCOMPARE(titles, (QStringList{QStringLiteral("one"), QStringLiteral("Don't \"stop\" – Ünïcødé 日本.v2"),
                                  QStringLiteral("Own title"), QStringLiteral("gone")}));

    const auto file = readBack(content);
    const TagLib::ID3v2::Tag& tag = *file->ID3v2Tag();
    for (const char* frameId : {"COMM", "USLT", "TRCK", "TXXX"})
        QVERIFY2(tag.frameList(frameId).isEmpty(), frameId);
    QVERIFY(joinedTagContent(inputs, false).chapters.isEmpty());
}

// Each bound is the running sum of samples, rounded once: 47999 samples end
// at 999.98 ms, shown as 1000, where the next one starts.
void TestJoinedTags::chaptersMeetExactly()
{
    // Running sums are 47999, 48000, 96001 and 96025 samples, or 999.98, 1000, 2000.02 and 2000.52
    // ms. These round to 1000, 1000, 2000 and 2001, so B is a zero-length chapter.
    const QList<JoinedInput> inputs{{QStringLiteral("a"), 47999}, {QStringLiteral("b"), 1},
                                    {QStringLiteral("c"), 48001}, {QStringLiteral("d"), 24}};
    const QList<Chapter> chapters = chaptersOf(inputs, {QStringLiteral("A"), QStringLiteral("B"),
                                                        QStringLiteral("C"), QStringLiteral("D")});
    QList<std::pair<quint32, quint32>> bounds;
    for (const Chapter& chapter : chapters)
        bounds.append({chapter.startMs, chapter.endMs});
    QCOMPARE(bounds, (QList<std::pair<quint32, quint32>>{{0, 1000}, {1000, 1000}, {1000, 2000}, {2000, 2001}}));
}

void TestJoinedTags::tagIsId3v23AsTagLibReadsIt()
{
    JoinedTagContent content;
    content.tags.album = QStringLiteral("Альбом – 日本");
    content.tags.title = content.tags.album;
    content.tags.artist = QStringLiteral("Artist");
    content.tags.year = QStringLiteral("2021");
    // A 10000-byte cover checks that the picture frame carries the bytes unchanged.
    content.tags.cover = TagPicture{pictureBytes(10000, 1), QStringLiteral("image/jpeg"), QString()};
    const QString longTitle = QStringLiteral("Глава ").repeated(30); // past 127 bytes, as UTF-16
    content.chapters = {{QStringLiteral("Intro"), 0, 1500}, {longTitle, 1500, 4000}};

    const auto file = readBack(content);
    QVERIFY(file->hasID3v2Tag());
    const TagLib::ID3v2::Tag& tag = *file->ID3v2Tag();
    // Major version 3 shows TagLib reads the rendered tag as ID3v2.3.
    QCOMPARE(tag.header()->majorVersion(), 3u);
    QCOMPARE(frameText(tag, "TIT2"), content.tags.album);
    QCOMPARE(frameText(tag, "TALB"), content.tags.album);
    QCOMPARE(frameText(tag, "TPE1"), QStringLiteral("Artist"));
    QCOMPARE(frameText(tag, "TDRC"), QStringLiteral("2021")); // TagLib reads TYER as TDRC
    QVERIFY(renderId3v23Tag(content).contains("TYER"));
    const auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(tag.frameList("APIC").front());
    QVERIFY(picture);
    QCOMPARE(picture->type(), TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    QCOMPARE(bytesOf(picture->picture()), content.tags.cover->data);

    const TagLib::ID3v2::FrameList chapterFrames = tag.frameList("CHAP");
    QCOMPARE(chapterFrames.size(), 2u);
    for (qsizetype index = 0; index < 2; ++index) {
        const auto* chapter = dynamic_cast<TagLib::ID3v2::ChapterFrame*>(chapterFrames[uint(index)]);
        // Element IDs are "ch" plus the chapter's index; tables of contents refer to chapters by
        // these.
        QCOMPARE(bytesOf(chapter->elementID()), "ch" + QByteArray::number(index));
        QCOMPARE(chapter->startTime(), content.chapters[index].startMs);
        QCOMPARE(chapter->endTime(), content.chapters[index].endMs);
        // All ones is the ID3 chapter value for an unused byte offset, leaving only the times to
        // place the chapter.
        QCOMPARE(chapter->startOffset(), 0xFFFFFFFFu);
        // Each chapter's title is a TIT2 frame embedded in its CHAP, the long title included.
        QCOMPARE(text(chapter->embeddedFrameList("TIT2").front()->toString()), content.chapters[index].title);
    }
}

// A table of contents counts its entries in one byte: past 255 chapters the
// one top-level table lists tables, and walking them in order gives every
// chapter in order.
void TestJoinedTags::everyChapterIsInTheTableOfContents()
{
    JoinedTagContent content;
    // 2000 chapters of 1 ms each, far past the 255 entries one table can list.
    for (quint32 index = 0; index < 2000; ++index)
        content.chapters.append({QStringLiteral("track %1").arg(index), index, index + 1});
    const auto file = readBack(content);
    const TagLib::ID3v2::Tag& tag = *file->ID3v2Tag();
    QCOMPARE(tag.frameList("CHAP").size(), 2000u);

    QMap<QByteArray, const TagLib::ID3v2::TableOfContentsFrame*> tables;
    QList<const TagLib::ID3v2::TableOfContentsFrame*> topLevel;
    // Tables are indexed by element ID so the walk can tell whether a child entry is a table or a
    // chapter.
    for (const TagLib::ID3v2::Frame* frame : tag.frameList("CTOC")) {
        const auto* table = dynamic_cast<const TagLib::ID3v2::TableOfContentsFrame*>(frame);
        tables.insert(bytesOf(table->elementID()), table);
        QVERIFY(table->isOrdered());
        QVERIFY(table->entryCount() <= 255);
        if (table->isTopLevel())
            topLevel.append(table);
    }
    QCOMPARE(topLevel.size(), 1);
    QList<QByteArray> walked;
    // std::function lets the lambda call itself. A child ID that names a table is walked into, and
    // any other is taken as a chapter and appended, keeping the order.
    const std::function<void(const TagLib::ID3v2::TableOfContentsFrame*)> walk = [&](const auto* table) {
        for (const TagLib::ByteVector& child : table->childElements()) {
            if (tables.contains(bytesOf(child)))
                walk(tables.value(bytesOf(child)));
            else
                walked.append(bytesOf(child));
        }
    };
    walk(topLevel.front());
    // The walk must reach each of the 2000 chapters once and in order, ch0 to ch1999.
    QCOMPARE(walked.size(), 2000);
    for (qsizetype index = 0; index < walked.size(); ++index)
        QCOMPARE(walked[index], "ch" + QByteArray::number(index));
}

// Tags are data from anywhere: sizes that claim more than the file holds
// must neither reach past it nor make anything allocate what they claim.
void TestJoinedTags::hostileTagsAreOnlyData_data()
{
    QTest::addColumn<QByteArray>("before"); // the audio
    QTest::addColumn<QByteArray>("after");
    // With the sync-safe size that follows, these six bytes make a 10-byte ID3v2.3 header.
    const QByteArray id3v23 = QByteArray("ID3\x03\x00\x00", 6);
    // A well-formed TIT2 frame: 4-byte ID, 4-byte size of 6, two flag bytes, then an encoding byte
    // and "Hello".
    const QByteArray title = QByteArray("TIT2") + bigEndian(6) + QByteArray(2, '\0') + QByteArray("\0Hello", 6);
    // The header's size claims 200 MB, while the file holds only the title, 10000 zero bytes and
    // the audio.
    QTest::newRow("ID3v2 tag claiming 200 MB of a 20 KB file")
        << QByteArray("ID3\x04\x00\x00", 6) + syncSafe(200 * 1024 * 1024) + title + QByteArray(10000, '\0')
        << QByteArray();
    // A 40-byte tag whose single frame claims 0x40000000 bytes.
    QTest::newRow("frame size past the tag's end")
        << id3v23 + syncSafe(40) + "TIT2" + bigEndian(0x40000000) + QByteArray(32, 'x') << QByteArray();
    QTest::newRow("picture frame claiming 2 GB")
        << id3v23 + syncSafe(40) + "APIC" + bigEndian(0x7FFFFFFF) + QByteArray(32, 'x') << QByteArray();
    QTest::newRow("tag longer than the file") << id3v23 + syncSafe(50000) + title << QByteArray();
    // This row leaves the front empty and puts its APEv2 tag after the audio, at the end of the
    // file where such footers are read.
    QTest::newRow("APEv2 footer claiming 200 MB")
        << QByteArray()
        << QByteArray("APETAGEX") + QByteArray("\xD0\x07\x00\x00", 4) + QByteArray("\x00\x00\x80\x0C", 4)
               + QByteArray("\x05\x00\x00\x00", 4) + QByteArray(12, '\0');
}

void TestJoinedTags::hostileTagsAreOnlyData()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString file = path(QStringLiteral("hostile.mp3"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Each row's bytes go around the same real audio.
    out.write(before + m_audio + after);
    out.close();

    const qint64 peakBefore = peakMemoryKb();
    const JoinedTagContent content = joinedTagContent({{file, 9600}}, true);
    // The peak may rise by less than 64 MB (64 × 1024 kB), well under the 200 MB and 2 GB that the
    // rows claim.
    QVERIFY(peakMemoryKb() - peakBefore < 64 * 1024);
    // One input gives one chapter, with a non-empty title even when its tag could not be used.
    QCOMPARE(content.chapters.size(), 1);
    QVERIFY(!content.chapters.front().title.isEmpty());
    QVERIFY(!renderId3v23Tag(content).isEmpty());
}

QTEST_GUILESS_MAIN(TestJoinedTags)
#include "tst_joinedtags.moc"
