#include "cli/HeadlessJoin.h"
#include "cli/JoinPreview.h"
#include "finish/OutputFile.h"

#include "AudioMakers.h"
#include "CapturedStream.h"
#include "DecoderRun.h"
#include "JoinFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <optional>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// What a join and --list are asked about, where the two must agree.
enum class Situation {
    SoxBundledOnly,   // sox in a "tools" folder beside the program, none on the PATH
    NoSox,            // sox nowhere
    FreeFormat,       // a free-format MP3, which the decoder reads through sox
    NoOutputFolder,
    Playlist,
    UndecodableName,  // a name that is not valid UTF-8
    BeingWritten,     // the partial file of a join that is running
};

// The last line of what a run told on standard error that is not the
// count of --list: the join's reason, after its "Join fail." where it has
// one.
QString lastLineOf(const QByteArray& told)
{
    QStringList lines = QString::fromLocal8Bit(told).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().remove(QRegularExpression(QStringLiteral("^tessaloop: ")));
}

// The refusals that --list told, each without its "tessaloop: ".
QStringList refusalsOf(const QByteArray& told)
{
    QStringList refusals;
    for (const QString& line : QString::fromLocal8Bit(told).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("tessaloop: ")))
            refusals.append(line.mid(11));
    }
    return refusals;
}

} // namespace

Q_DECLARE_METATYPE(Situation)

// "tessaloop --list": what "tessaloop --join" would join and refuse, told
// without joining, by the decoder's own checks.
class TestJoinPreview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void listsInJoinOrderAndTellsWhatWouldBeRefused_data();
    void listsInJoinOrderAndTellsWhatWouldBeRefused();
    void listsWhatTheJoinJoins();
    void nullEndsEachPath();
    void listThatCannotBeWrittenFails();
    void listAgreesWithTheJoin_data();
    void listAgreesWithTheJoin();
    void cleanup();

private:
    QString path(const QString& relative) const { return m_root->filePath(relative); }
    CommandLineOptions listOf(const QString& entry, const QString& outputFolder) const
    {
        CommandLineOptions options;
        options.mode = CommandLineMode::List;
        options.entries = {path(entry)};
        options.outputFolder = path(outputFolder);
        return options;
    }
    // Every file and folder under the scratch folder, with its size and time.
    QStringList everything() const
    {
        QStringList found;
        QDirIterator all(m_root->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QFileInfo entry(all.next());
            found << entry.filePath() + QLatin1Char(' ') + QString::number(entry.size()) + QLatin1Char(' ')
                         + QString::number(entry.lastModified().toMSecsSinceEpoch());
        }
        found.sort();
        return found;
    }

    std::unique_ptr<QTemporaryDir> m_root;
    std::optional<QByteArray> m_savedPath;
    QByteArray m_undecodableName; // removed by its bytes: Qt cannot name it
};

// Names whose order as bytes ("B", "Track 10", "Track 2", "a", "track 1")
// is not the order a person reads them in.
const QStringList personsOrder{QStringLiteral("a.mp3"), QStringLiteral("B.mp3"), QStringLiteral("track 1.mp3"),
                               QStringLiteral("Track 2.mp3"), QStringLiteral("Track 10.mp3")};

void TestJoinPreview::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(path(QStringLiteral("album"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
    QVERIFY(provideDecoder(path(QStringLiteral("program"))));
    for (const QString& name : personsOrder)
        QVERIFY(makeTone(path(QStringLiteral("album/") + name), {.seconds = 0.1}));
}

void TestJoinPreview::listsInJoinOrderAndTellsWhatWouldBeRefused_data()
{
    QTest::addColumn<QString>("badFile");      // added to the album, if any
    QTest::addColumn<QByteArray>("badContent");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");         // on standard error, %1 the album

    QTest::newRow("a join would start") << QString() << QByteArray() << QStringLiteral("out") << 0
                                        << QStringLiteral("5 files would be joined.\n");
    QTest::newRow("a file with no audio")
        << QStringLiteral("Track 3.mp3") << QByteArray("no audio") << QStringLiteral("out") << 1
        << QStringLiteral("tessaloop: \"%1/Track 3.mp3\" holds no audio that can be read: it may be damaged or not "
                          "an audio file at all. [Invalid data found when processing input]\n"
                          "6 files listed; the join would be refused.\n");
    QTest::newRow("an empty file") << QStringLiteral("Track 3.mp3") << QByteArray() << QStringLiteral("out") << 1
                                   << QStringLiteral("tessaloop: \"%1/Track 3.mp3\" is empty: it holds no audio.\n"
                                                     "6 files listed; the join would be refused.\n");
    QTest::newRow("no output folder") << QString() << QByteArray() << QStringLiteral("gone") << 1
                                      << QStringLiteral("tessaloop: Folder does not exist. Please select another "
                                                        "folder.\n5 files listed; the join would be refused.\n");
}

// The album's files in the order the join takes them, on standard output
// only; why the join would be refused, then the count, on standard error;
// and nothing written anywhere.
void TestJoinPreview::listsInJoinOrderAndTellsWhatWouldBeRefused()
{
    QFETCH(QString, badFile);
    QFETCH(QByteArray, badContent);
    QFETCH(QString, outputFolder);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    QStringList expected;
    for (const QString& name : personsOrder)
        expected << path(QStringLiteral("album/") + name);
    if (!badFile.isEmpty()) {
        QVERIFY(writeFile(path(QStringLiteral("album/") + badFile), badContent));
        expected.insert(4, path(QStringLiteral("album/") + badFile));
    }
    const QStringList before = everything();

    CapturedStream out;
    CapturedStream err;
    QCOMPARE(JoinPreview(listOf(QStringLiteral("album"), outputFolder), path(QStringLiteral("program")), out.stream(),
                         err.stream())
                 .run(),
             exitCode);
    QCOMPARE(QString::fromLocal8Bit(out.bytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    QCOMPARE(QString::fromLocal8Bit(err.bytes()), told.arg(path(QStringLiteral("album"))));
    QCOMPARE(everything(), before);
}

// The list is the join's: the same files in the same order.
void TestJoinPreview::listsWhatTheJoinJoins()
{
    CapturedStream listed;
    CapturedStream told;
    QCOMPARE(JoinPreview(listOf(QStringLiteral("album"), QStringLiteral("out")), path(QStringLiteral("program")),
                         listed.stream(), told.stream())
                 .run(),
             0);
    CommandLineOptions join = listOf(QStringLiteral("album"), QStringLiteral("out"));
    join.mode = CommandLineMode::Join;
    CapturedStream joined;
    CapturedStream progress;
    QCOMPARE(HeadlessJoin(join, path(QStringLiteral("program")), joined.stream(), progress.stream()).run(), 0);

    QStringList joinedNames;
    for (const QString& line : QString::fromLocal8Bit(progress.bytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        joinedNames << line.section(QStringLiteral(": "), 1);
    QStringList listedNames;
    for (const QString& line : QString::fromLocal8Bit(listed.bytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        listedNames << QFileInfo(line).fileName();
    QCOMPARE(listedNames, personsOrder);
    QCOMPARE(joinedNames, listedNames);
}

// With --null a name that holds a line break reads as one: each path ends
// with a NUL byte, and nothing else changes.
void TestJoinPreview::nullEndsEachPath()
{
    const QString broken = path(QStringLiteral("album/Track 11\nTrack 12.mp3"));
    QVERIFY(makeTone(broken, {.seconds = 0.1}));
    CommandLineOptions options = listOf(QStringLiteral("album"), QStringLiteral("out"));
    options.nullTerminated = true;
    CapturedStream out;
    CapturedStream err;
    QCOMPARE(JoinPreview(options, path(QStringLiteral("program")), out.stream(), err.stream()).run(), 0);

    QByteArray expected;
    for (const QString& name : personsOrder)
        expected += QFile::encodeName(path(QStringLiteral("album/") + name)) + '\0';
    expected += QFile::encodeName(broken) + '\0';
    QCOMPARE(out.bytes(), expected);
    QCOMPARE(err.bytes(), QByteArray("6 files would be joined.\n"));
}

// A list that does not reach its reader (a full disk here) is a failure,
// told on standard error; the checks are not run for no one.
void TestJoinPreview::listThatCannotBeWrittenFails()
{
    std::unique_ptr<FILE, int (*)(FILE*)> full(std::fopen("/dev/full", "w"), &std::fclose);
    if (!full)
        QSKIP("no /dev/full here");
    CapturedStream err;
    QCOMPARE(JoinPreview(listOf(QStringLiteral("album"), QStringLiteral("out")), path(QStringLiteral("program")),
                         full.get(), err.stream())
                 .run(),
             1);
    QCOMPARE(err.bytes(),
             QByteArray("tessaloop: The list could not be written to standard output: No space left on device.\n"));
}

void TestJoinPreview::cleanup()
{
    if (m_savedPath)
        qputenv("PATH", *std::exchange(m_savedPath, std::nullopt));
    if (!m_undecodableName.isEmpty())
        std::remove(std::exchange(m_undecodableName, {}).constData());
}

void TestJoinPreview::listAgreesWithTheJoin_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<bool>("joins");
    QTest::newRow("sox bundled only") << Situation::SoxBundledOnly << true;
    QTest::newRow("no sox") << Situation::NoSox << false;
    QTest::newRow("a free-format file") << Situation::FreeFormat << true;
    QTest::newRow("a missing output folder") << Situation::NoOutputFolder << false;
    QTest::newRow("a playlist") << Situation::Playlist << false;
    QTest::newRow("a name not valid UTF-8") << Situation::UndecodableName << false;
    QTest::newRow("an input another join is writing") << Situation::BeingWritten << false;
}

// What --list says of a join is what that join does: it starts where the
// join joins, and where the join is refused the first refusal --list tells
// is the join's reason, in its words.
void TestJoinPreview::listAgreesWithTheJoin()
{
    QFETCH(Situation, situation);
    QFETCH(bool, joins);
    QVERIFY(QDir().mkpath(path(QStringLiteral("few"))));
    QVERIFY(makeTone(path(QStringLiteral("few/a.mp3")), {.seconds = 0.1}));
    QVERIFY(makeFreeFormatMp3(path(QStringLiteral("few/b free.mp3")), {.seconds = 0.2}, 440));
    CommandLineOptions options = listOf(QStringLiteral("few"), QStringLiteral("out"));
    std::unique_ptr<OutputFile> running;
    switch (situation) {
    case Situation::SoxBundledOnly:
    case Situation::NoSox: {
        // A PATH with ffmpeg alone; sox, if anywhere, beside the program.
        const QString bin = path(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), bin + QStringLiteral("/ffmpeg")));
        if (situation == Situation::SoxBundledOnly) {
            QVERIFY(QDir().mkpath(path(QStringLiteral("program/tools"))));
            QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sox")),
                                path(QStringLiteral("program/tools/sox"))));
        }
        m_savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin));
        break;
    }
    case Situation::FreeFormat:
        break;
    case Situation::NoOutputFolder:
        options.outputFolder = path(QStringLiteral("gone"));
        break;
    case Situation::Playlist:
        QVERIFY(writeFile(path(QStringLiteral("few/c.m3u")), "a.mp3\n"));
        options.entries.append(path(QStringLiteral("few/c.m3u")));
        break;
    case Situation::UndecodableName: {
        m_undecodableName = QFile::encodeName(path(QStringLiteral("few/"))) + "c Caf\xe9.mp3";
        QVERIFY(makeTone(path(QStringLiteral("few/c.mp3")), {.seconds = 0.1}));
        QVERIFY(std::rename(QFile::encodeName(path(QStringLiteral("few/c.mp3"))).constData(),
                            m_undecodableName.constData())
                == 0);
        break;
    }
    case Situation::BeingWritten:
        running = std::make_unique<OutputFile>(path(QStringLiteral("out/Joined.mp3")));
        options.entries = {path(QStringLiteral("few/a.mp3")), running->temporaryPath()};
        break;
    }

    CapturedStream listed;
    CapturedStream listTold;
    const int listStatus =
        JoinPreview(options, path(QStringLiteral("program")), listed.stream(), listTold.stream()).run();
    CommandLineOptions join = options;
    join.mode = CommandLineMode::Join;
    join.quiet = true;
    CapturedStream joined;
    CapturedStream joinTold;
    const int joinStatus = HeadlessJoin(join, path(QStringLiteral("program")), joined.stream(), joinTold.stream()).run();

    const QByteArray told = "--join: " + joinTold.bytes() + "\n--list: " + listTold.bytes();
    QVERIFY2((joinStatus == 0) == joins, told.constData());
    QVERIFY2(listStatus == joinStatus, told.constData());
    if (!joins) {
        const QStringList refusals = refusalsOf(listTold.bytes());
        QVERIFY2(!refusals.isEmpty(), told.constData());
        QCOMPARE(refusals.first(), lastLineOf(joinTold.bytes()));
    }
}

QTEST_GUILESS_MAIN(TestJoinPreview)
#include "tst_joinpreview.moc"
