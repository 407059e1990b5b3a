/*
 * Checks the ID3v2.3 tag built for a joined file by rendering it and reading it back with TagLib.
 * Each test builds a JoinedTagContent, either from inputs through joinedTagContent and chaptersOf
 * or by hand, then readBack writes the rendered tag followed by a little audio into one file in
 * the temporary folder and opens that file with TagLib. initTestCase must run first, because
 * readBack appends the audio it encodes behind every tag. Every readBack overwrites the same file,
 * so each test reads only its own tag.
 */
#include "AudioMakers.h"
#include "TagBytes.h"

#include "finish/Id3v23Tag.h"
#include "finish/JoinedTagContent.h"

#include <QTemporaryDir>
#include <QtTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/chapterframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>

using namespace tessaloop;
using namespace tessaloop::testing;

// QTest columns and QFETCH can carry std::optional<double> only once it is declared as a metatype.
Q_DECLARE_METATYPE(std::optional<double>)

class TestJoinedTags : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sharedTagsComeFromTheFirstInputThatHasEach();
    void chaptersMeetExactly();
    void tagIsId3v23AsTagLibReadsIt();
    void everyChapterIsInTheTableOfContents();
    void replayGainAsPlayersReadIt_data();
    void replayGainAsPlayersReadIt();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // The rendered tag before a little audio, as TagLib reads the file.
    std::unique_ptr<TagLib::MPEG::File> readBack(const JoinedTagContent& content);

    QTemporaryDir m_folder;
    // Filled once in initTestCase; placed behind every rendered tag so that TagLib finds MPEG
    // frames after it.
    QByteArray m_audio; // a little sox-encoded audio
};

namespace {

// Converting with toCString(true) gives UTF-8, so Cyrillic, Japanese and accented titles compare
// exactly with QStrings.
QString text(const TagLib::String& value)
{
    return QString::fromUtf8(value.toCString(true));
}

// Gives a null QString when the tag has no such frame, so a missing frame fails any comparison
// with non-empty text.
QString frameText(const TagLib::ID3v2::Tag& tag, const char* frameId)
{
    const TagLib::ID3v2::FrameList frames = tag.frameList(frameId);
    return frames.isEmpty() ? QString() : text(frames.front()->toString());
}

QByteArray bytesOf(const TagLib::ByteVector& bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

// 0.2 s of a 440 Hz tone at 128 kbps; if the encode comes back empty, the whole test case fails
// here.
void TestJoinedTags::initTestCase()
{
    m_audio = soxEncoded(pcmOfGraph(QStringLiteral("sine=frequency=440:sample_rate=48000:duration=0.2")), 128,
                         path(QStringLiteral("audio.mp3")));
    QVERIFY(!m_audio.isEmpty());
}

// Returns an empty pointer when the file cannot be opened for writing. The false argument tells
// TagLib to skip reading audio properties.
std::unique_ptr<TagLib::MPEG::File> TestJoinedTags::readBack(const JoinedTagContent& content)
{
    const QString file = path(QStringLiteral("rendered.mp3"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(renderId3v23Tag(content) + m_audio);
    out.close();
    return std::make_unique<TagLib::MPEG::File>(QFile::encodeName(file).constData(), false);
}

// Artist from the first input, album (and so the title) from the second,
// the cover from the third, though the third has an artist too. An input
// without a title is titled by its file name, without what a title cannot
// hold (a line break, an escape).
void TestJoinedTags::sharedTagsComeFromTheFirstInputThatHasEach()
{
    const TagPicture cover{pictureBytes(2000, 3), QStringLiteral("image/jpeg"), QString()};
    const QList<JoinedInput> inputs{
        {QStringLiteral("/in/one.mp3"), 100, {.artist = QStringLiteral("First")}},
        {QStringLiteral("/in/Don't \"stop\" – Ünïcødé 日本.v2.mp3"), 100, {.album = QStringLiteral("Second")}},
        {QStringLiteral("/in/three.flac"), 100,
         {.title = QStringLiteral("Own title"), .artist = QStringLiteral("Third"), .cover = cover}},
        {QStringLiteral("/in/line\nbreak\033[2J.mp3"), 100, {}},
    };
    // The second argument turns chapters on; the final check shows that false leaves none.
    const JoinedTagContent content = joinedTagContent(inputs, true);
    QCOMPARE(content.tags.artist, QStringLiteral("First"));
    QCOMPARE(content.tags.album, QStringLiteral("Second"));
    // The joined title comes from the album that was found, not from the third input's own title.
    QCOMPARE(content.tags.title, QStringLiteral("Second"));
    QVERIFY(content.tags.cover);
    QCOMPARE(content.tags.cover->data, cover.data);
    QStringList titles;
    for (const Chapter& chapter : content.chapters)
        titles.append(chapter.title);
    // File names lose only their last extension, so ".v2" stays. A line break becomes a space and
    // the escape character is dropped, which leaves "line break [2J".
    QCOMPARE(titles, (QStringList{QStringLiteral("one"), QStringLiteral("Don't \"stop\" – Ünïcødé 日本.v2"),
                                  QStringLiteral("Own title"), QStringLiteral("line break [2J")}));

    const auto file = readBack(content);
    const TagLib::ID3v2::Tag& tag = *file->ID3v2Tag();
    // With no loudness given and nothing else asking for them, no comment, lyrics, track or
    // user-text frames are written.
    for (const char* frameId : {"COMM", "USLT", "TRCK", "TXXX"})
        QVERIFY2(tag.frameList(frameId).isEmpty(), frameId);
    QVERIFY(joinedTagContent(inputs, false).chapters.isEmpty());
}

// Each bound is the running sum of samples, rounded once: 47999 samples end
// at 999.98 ms, shown as 1000, where the next one starts.
void TestJoinedTags::chaptersMeetExactly()
{
    // At 48 kHz the running sums are 47999, 48000, 96001 and 96025 samples, which round to 1000,
    // 1000, 2000 and 2001 ms. Chapter B is therefore zero-length, and C ends at 2000 ms, not at
    // 1000 + 1000.02.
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
    content.tags.cover = TagPicture{pictureBytes(10000, 1), QStringLiteral("image/jpeg"), QString()};
    // "Глава " is 6 characters repeated 30 times, which gives 180 UTF-16 units, or 360 bytes of
    // text.
    const QString longTitle = QStringLiteral("Глава ").repeated(30); // past 127 bytes, as UTF-16
    content.chapters = {{QStringLiteral("Intro"), 0, 1500}, {longTitle, 1500, 4000}};

    const auto file = readBack(content);
    QVERIFY(file->hasID3v2Tag());
    const TagLib::ID3v2::Tag& tag = *file->ID3v2Tag();
    QCOMPARE(tag.header()->majorVersion(), 3u);
    QCOMPARE(frameText(tag, "TIT2"), content.tags.album);
    QCOMPARE(frameText(tag, "TALB"), content.tags.album);
    QCOMPARE(frameText(tag, "TPE1"), QStringLiteral("Artist"));
    QCOMPARE(frameText(tag, "TDRC"), QStringLiteral("2021")); // TagLib reads TYER as TDRC
    // The raw bytes are searched because TagLib's reading hides the version 2.3 frame ID.
    QVERIFY(renderId3v23Tag(content).contains("TYER"));
    const auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(tag.frameList("APIC").front());
    QVERIFY(picture);
    QCOMPARE(picture->type(), TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    QCOMPARE(bytesOf(picture->picture()), content.tags.cover->data);

    const TagLib::ID3v2::FrameList chapterFrames = tag.frameList("CHAP");
    QCOMPARE(chapterFrames.size(), 2u);
    for (qsizetype index = 0; index < 2; ++index) {
        const auto* chapter = dynamic_cast<TagLib::ID3v2::ChapterFrame*>(chapterFrames[uint(index)]);
        // Element IDs are "ch" followed by the chapter's index, in chapter order.
        QCOMPARE(bytesOf(chapter->elementID()), "ch" + QByteArray::number(index));
        QCOMPARE(chapter->startTime(), content.chapters[index].startMs);
        QCOMPARE(chapter->endTime(), content.chapters[index].endMs);
        // All ones marks the byte offset as unused in the ID3 chapter frame, so players go by the
        // millisecond times.
        QCOMPARE(chapter->startOffset(), 0xFFFFFFFFu);
        QCOMPARE(text(chapter->embeddedFrameList("TIT2").front()->toString()), content.chapters[index].title);
    }
}

// A table of contents counts its entries in one byte: past 255 chapters the
// one top-level table lists tables, and walking them in order gives every
// chapter in order.
void TestJoinedTags::everyChapterIsInTheTableOfContents()
{
    JoinedTagContent content;
    // 2000 chapters of 1 ms each, far more than one table's 255 entries.
    for (quint32 index = 0; index < 2000; ++index)
        content.chapters.append({QStringLiteral("track %1").arg(index), index, index + 1});
    const auto file = readBack(content);
    const TagLib::ID3v2::Tag& tag = *file->ID3v2Tag();
    QCOMPARE(tag.frameList("CHAP").size(), 2000u);

    // Tables are keyed by element ID, so a child entry that names a table can be told apart from
    // one that names a chapter.
    QMap<QByteArray, const TagLib::ID3v2::TableOfContentsFrame*> tables;
    QList<const TagLib::ID3v2::TableOfContentsFrame*> topLevel;
    for (const TagLib::ID3v2::Frame* frame : tag.frameList("CTOC")) {
        const auto* table = dynamic_cast<const TagLib::ID3v2::TableOfContentsFrame*>(frame);
        tables.insert(bytesOf(table->elementID()), table);
        QVERIFY(table->isOrdered());
        // The entry count is stored in one byte, so every table must hold 255 entries or fewer.
        QVERIFY(table->entryCount() <= 255);
        if (table->isTopLevel())
            topLevel.append(table);
    }
    QCOMPARE(topLevel.size(), 1);
    QList<QByteArray> walked;
    // Walks depth-first in child order; recursing into nested tables and collecting chapter IDs
    // should give ch0 to ch1999 in sequence. A std::function is needed because the lambda calls
    // itself through the captured reference.
    const std::function<void(const TagLib::ID3v2::TableOfContentsFrame*)> walk = [&](const auto* table) {
        for (const TagLib::ByteVector& child : table->childElements()) {
            if (tables.contains(bytesOf(child)))
                walk(tables.value(bytesOf(child)));
            else
                walked.append(bytesOf(child));
        }
    };
    walk(topLevel.front());
    QCOMPARE(walked.size(), 2000);
    for (qsizetype index = 0; index < walked.size(); ++index)
        QCOMPARE(walked[index], "ch" + QByteArray::number(index));
}

void TestJoinedTags::replayGainAsPlayersReadIt_data()
{
    // An empty optional stands for silence, which has no integrated loudness.
    QTest::addColumn<std::optional<double>>("integrated");
    QTest::addColumn<double>("truePeak");
    QTest::addColumn<QString>("gain"); // empty: no ReplayGain
    QTest::addColumn<QString>("peak");
    // The expected gain is -18 minus the integrated loudness, to two decimals: -18 - (-21.254) =
    // 3.254, shown as "3.25 dB", and -18 - (-9) = -9.00. The peak is shown with six decimals.
    QTest::newRow("quieter than the reference") << std::optional<double>(-21.254) << 0.5 << "3.25 dB" << "0.500000";
    QTest::newRow("louder") << std::optional<double>(-9) << 1.02 << "-9.00 dB" << "1.020000";
    QTest::newRow("silence: nothing to say") << std::optional<double>() << 0.0 << QString() << QString();
}

void TestJoinedTags::replayGainAsPlayersReadIt()
{
    QFETCH(std::optional<double>, integrated);
    QFETCH(double, truePeak);
    QFETCH(QString, gain);
    QFETCH(QString, peak);
    // No inputs and no chapters, so only the loudness can put frames into the tag.
    const JoinedTagContent content = joinedTagContent({}, false, JoinedLoudness{integrated, truePeak});
    const auto file = readBack(content);
    QMap<QString, QString> userTexts;
    // Silence may produce no tag at all. The map then stays empty, and its null values match the
    // empty expected strings.
    if (file->hasID3v2Tag()) {
        for (const TagLib::ID3v2::Frame* frame : file->ID3v2Tag()->frameList("TXXX")) {
            const auto* userText = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(frame);
            // The description names the ReplayGain field, and the last field holds its value.
            userTexts.insert(text(userText->description()), text(userText->fieldList().back()));
        }
    }
    QCOMPARE(userTexts.value(QStringLiteral("REPLAYGAIN_TRACK_GAIN")), gain);
    QCOMPARE(userTexts.value(QStringLiteral("REPLAYGAIN_TRACK_PEAK")), peak);
}

QTEST_GUILESS_MAIN(TestJoinedTags)
#include "tst_joinedtags.moc"
