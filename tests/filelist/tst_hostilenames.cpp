#include "cli/HeadlessJoin.h"
#include "common/Paths.h"
#include "filelist/DroppedFiles.h"
#include "filelist/FileAdder.h"
#include "filelist/FileList.h"
#include "filelist/SampleFiles.h"

#include "../folders/FolderTree.h"
#include "AudioReadings.h"
#include "CapturedStream.h"
#include "JoinFixture.h"
#include "MemorySettings.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <cstdio>

#include <dirent.h>
#include <sys/stat.h>

using namespace tessaloop;
using namespace tessaloop::testing;

// File names that a shell, sox or a format string would read as something
// else reach the list unchanged through every way of adding, and the join
// takes them as plain files: the whole duration, and no command run. Names
// that are not valid UTF-8 are never joined in silence, wherever they come
// from.
class TestHostileNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyWayAddsTheNamesAsTheyAre_data();
    void everyWayAddsTheNamesAsTheyAre();
    void joinTakesThemAsPlainFiles();
    void undecodableNameIsRefusedWithReason_data();
    void undecodableNameIsRefusedWithReason();
    void undecodableFolderIsNamedAfterTheScan_data();
    void undecodableFolderIsNamedAfterTheScan();

private:
    QStringList addedBy(const QString& way, const QString& folder, const QStringList& files,
                        ScriptedDialogs& dialogs);
    QStringList addedBy(const QString& way)
    {
        ScriptedDialogs dialogs;
        return addedBy(way, m_samples, m_paths, dialogs);
    }
    QStringList sorted(QStringList paths) const
    {
        paths.sort();
        return paths;
    }
    QStringList injectedFiles() const;
    QString toldWhenJoined(const QString& way, JoinFixture& fixture, const QStringList& files,
                           const QString& scannedFolder);

    static constexpr double toneSeconds = 0.2;
    JoinFixture m_join;
    QString m_program;
    QString m_samples;
    QStringList m_paths;
};

void TestHostileNames::initTestCase()
{
    m_join.setUp();
    m_program = m_join.path(QStringLiteral("program folder"));
    m_samples = sampleFolder(m_program);
    QVERIFY(QDir().mkpath(m_samples));
    const QStringList names{
        QStringLiteral("blank name.mp3"),      QStringLiteral("double\"quote.mp3"),
        QStringLiteral("single'quote.mp3"),    QStringLiteral("$HOME $(touch injected).mp3"),
        QStringLiteral("`touch injected`.mp3"), QStringLiteral("x;touch injected;.mp3"),
        QStringLiteral("star*.mp3"),           QStringLiteral("what?.mp3"),
        QStringLiteral("[ab].mp3"),            QStringLiteral("100%d%s%n%1.mp3"),
        QStringLiteral("-V9 leading dash.mp3"), QStringLiteral("new\nline.mp3"),
        QStringLiteral("Ünïcødé ёж 日本.mp3")};
    for (const QString& name : names) {
        const QString path = m_samples + name;
        QVERIFY2(makeTone(path, {.seconds = toneSeconds}), qPrintable(path));
        m_paths << path;
    }
    // What "star*.mp3", "what?.mp3" and "[ab].mp3" would match as patterns.
    for (const char* lookalike : {"starry.mp3", "what!.mp3", "a.mp3"})
        QVERIFY(makeTone(m_join.path(QLatin1String(lookalike)), {.seconds = 2.0}));
}

void TestHostileNames::cleanupTestCase()
{
    m_join.tearDown();
}

QStringList TestHostileNames::addedBy(const QString& way, const QString& folder, const QStringList& files,
                                      ScriptedDialogs& dialogs)
{
    FileList list;
    MemorySettings settings;
    FileAdder adder(list, dialogs, settings, [](bool) {});
    if (way == QLatin1String("dialog")) {
        dialogs.fileAnswers.enqueue(files);
        adder.addByDialog();
    } else if (way == QLatin1String("folder scan")) {
        dialogs.textAnswers.enqueue(QStringLiteral("mp3"));
        dialogs.folderAnswers.enqueue(folder);
        adder.addByFolder();
    } else if (way == QLatin1String("drop of files") || way == QLatin1String("drop of the folder")) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : way.endsWith(QLatin1String("files")) ? files : QStringList{folder})
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        addDropped(list, droppedPaths(data), dialogs);
    } else if (way == QLatin1String("samples")) {
        recordSampleList(m_program, settings);
        loadSampleFiles(list, m_program, settings, dialogs);
    }
    return list.texts();
}

QStringList TestHostileNames::injectedFiles() const
{
    QStringList found;
    for (const QString& folder : {m_samples, m_join.path(QString()), QDir::currentPath()}) {
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("injected"))))
            found << folder;
    }
    return found;
}

void TestHostileNames::everyWayAddsTheNamesAsTheyAre_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("inOrder"); // false: in the order the system lists them
    QTest::newRow("dialog") << QStringLiteral("dialog") << true;
    QTest::newRow("folder scan") << QStringLiteral("folder scan") << false;
    QTest::newRow("drop of files") << QStringLiteral("drop of files") << true;
    QTest::newRow("drop of the folder") << QStringLiteral("drop of the folder") << false;
    QTest::newRow("samples") << QStringLiteral("samples") << false;
}

void TestHostileNames::everyWayAddsTheNamesAsTheyAre()
{
    QFETCH(QString, way);
    QFETCH(bool, inOrder);
    const QStringList added = addedBy(way);
    if (inOrder)
        QCOMPARE(added, m_paths);
    else
        QCOMPARE(sorted(added), sorted(m_paths));
    QCOMPARE(injectedFiles(), QStringList());
}

void TestHostileNames::joinTakesThemAsPlainFiles()
{
    m_join.m_controls.files = addedBy(QStringLiteral("drop of files"));
    m_join.m_controls.outputFolder = m_samples;
    const QString savedCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_samples));
    m_join.join();
    QDir::setCurrent(savedCurrent);

    QCOMPARE(m_join.m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    const double seconds = readAudioInfo(m_samples + QStringLiteral("Joined.mp3")).seconds;
    const double expected = toneSeconds * double(m_paths.size());
    QVERIFY2(qAbs(seconds - expected) <= 0.03 * m_paths.size(), qPrintable(QString::number(seconds)));
    QCOMPARE(injectedFiles(), QStringList());
    m_join.verifyPutBack();
}

namespace {

// A join fixture set up for one row of a table. Qt cannot remove the
// names it cannot read, so the input folder goes first.
class RowJoin : public JoinFixture {
public:
    RowJoin() { setUp(); }
    ~RowJoin()
    {
        removeTree(inputFolder());
        tearDown();
    }
};

// Moves a file to a name given as bytes, which need not be valid UTF-8,
// in a folder of its own when the name has one ("folder/name"); returns
// its path as Qt reads it.
QString renamedTo(const QString& file, const QByteArray& name)
{
    const QByteArray target = QFile::encodeName(QFileInfo(file).path()) + '/' + name;
    if (name.contains('/'))
        ::mkdir(target.left(target.lastIndexOf('/')).constData(), 0700);
    if (::rename(QFile::encodeName(file).constData(), target.constData()) != 0)
        qWarning("cannot rename %s", qPrintable(file));
    return QFile::decodeName(target);
}

// Each entry of folder by the bytes of its name, with its size and the
// time it was last changed: what a join must leave as it was.
QByteArrayList rawEntriesOf(const QString& folder)
{
    QByteArrayList entries;
    const QByteArray bytes = QFile::encodeName(folder);
    DIR* listing = ::opendir(bytes.constData());
    if (!listing)
        return entries;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat status;
        if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) == 0)
            entries << QByteArray(entry->d_name) + ' ' + QByteArray::number(qint64(status.st_size)) + ' '
                           + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.'
                           + QByteArray::number(qint64(status.st_mtim.tv_nsec));
    }
    ::closedir(listing);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What a user is shown when a join is refused for a name that is not
// valid UTF-8, as it mentions the entry (Qt's text of it) and its folder.
bool namesTheEntryAndWhatToDo(const QString& told, const QString& entry)
{
    return told.contains(entry) && told.contains(QLatin1String("folder \"") + folderOf(entry))
           && told.contains(QLatin1String("rename"));
}

} // namespace

// The files come to the list in the given way (to the command line's join
// as its entries) and are joined into fixture's output folder; returns what
// the user was told, for the command line its exit status first.
QString TestHostileNames::toldWhenJoined(const QString& way, JoinFixture& fixture, const QStringList& files,
                                         const QString& scannedFolder)
{
    if (way.startsWith(QLatin1String("--join"))) {
        CommandLineOptions options;
        options.mode = CommandLineMode::Join;
        options.entries = way.endsWith(QLatin1String("folder")) ? QStringList{scannedFolder} : files;
        options.outputFolder = fixture.outputFolder();
        CapturedStream out;
        CapturedStream err;
        const int status = HeadlessJoin(options, fixture.m_programFolder, out.stream(), err.stream()).run();
        return QStringLiteral("exit %1\n").arg(status) + QString::fromLocal8Bit(out.bytes() + err.bytes());
    }
    ScriptedDialogs scanDialogs;
    fixture.m_controls.files = addedBy(way, scannedFolder, files, scanDialogs);
    fixture.m_job->setEntryPause(std::chrono::milliseconds(0));
    fixture.join();
    return (scanDialogs.messageTexts() + fixture.m_dialogs.messageTexts()).join(QLatin1Char('\n'));
}

void TestHostileNames::undecodableNameIsRefusedWithReason_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("name"); // the bytes of the first file's name
    QTest::addColumn<QByteArray>("twin"); // the bytes of a file beside it whose name reads the same; none if empty
    QTest::addColumn<bool>("joined");
    const QByteArray latin1("01 Caf\xe9.mp3");
    const QByteArray holdingFffd("01 Caf\xef\xbf\xbd.mp3");
    for (const char* way : {"folder scan", "drop of the folder", "drop of files", "--join of the folder",
                            "--join of files"}) {
        const QString wayText = QString::fromLatin1(way);
        QTest::addRow("%s, Latin-1 name", way) << wayText << latin1 << QByteArray() << false;
        QTest::addRow("%s, name holding U+FFFD", way) << wayText << holdingFffd << QByteArray() << true;
        // The text of the Latin-1 name opens the other file: it would be
        // joined in its place, or twice by a scan.
        QTest::addRow("%s, Latin-1 name beside one holding U+FFFD", way)
            << wayText << latin1 << holdingFffd << false;
    }
    // The same of a folder that a file is in. A scan never looks into a
    // folder of a Latin-1 name (undecodableFolderIsNamedAfterTheScan).
    for (const char* way : {"drop of files", "--join of files"}) {
        QTest::addRow("%s, in a Latin-1 folder beside one holding U+FFFD", way)
            << QString::fromLatin1(way) << QByteArray("Caf\xe9/01.mp3") << QByteArray("Caf\xef\xbf\xbd/01.mp3")
            << false;
    }
}

// Qt reads a name that is not valid UTF-8 (a Latin-1 "Café" from an older
// system) with U+FFFD in it, and that text opens nothing: the join refuses
// it before it begins, naming it and what to do, instead of leaving it out
// or calling it gone, and whatever file beside it that text opens. A name
// that does hold U+FFFD is joined as any other. No input is changed.
void TestHostileNames::undecodableNameIsRefusedWithReason()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, twin);
    QFETCH(bool, joined);
    RowJoin fixture;
    const ToneShape shape{.seconds = toneSeconds};
    const QString first = renamedTo(fixture.tone(QStringLiteral("first.mp3"), shape), name);
    const QStringList files{first, fixture.tone(QStringLiteral("02 ok.mp3"), shape)};
    QStringList listed = files; // a scan lists the twin too, by the same text
    if (!twin.isEmpty()) {
        listed.insert(1, renamedTo(fixture.tone(QStringLiteral("twin.mp3"), {.seconds = 1.0}), twin));
        if (way == QLatin1String("drop of files"))
            listed.removeAt(1);
    }
    const QByteArrayList inputs = rawEntriesOf(fixture.inputFolder());
    const QString told = toldWhenJoined(way, fixture, files, fixture.inputFolder());
    if (!way.startsWith(QLatin1String("--join")))
        QCOMPARE(fixture.m_controls.files, listed); // in its place in the list
    QCOMPARE(rawEntriesOf(fixture.inputFolder()), inputs);

    if (joined) {
        QVERIFY2(told == QLatin1String("Done.") || told.startsWith(QLatin1String("exit 0\n")), qPrintable(told));
        const double seconds = readAudioInfo(fixture.joinedPath()).seconds;
        QVERIFY2(qAbs(seconds - 2 * toneSeconds) <= 0.05, qPrintable(QString::number(seconds)));
    } else {
        QVERIFY2(namesTheEntryAndWhatToDo(told, first), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("Done.")) && !told.contains(QLatin1String("is gone")), qPrintable(told));
        if (way.startsWith(QLatin1String("--join")))
            QVERIFY(told.startsWith(QLatin1String("exit 1\n")));
        else
            QVERIFY(fixture.m_controls.busyChanges.isEmpty()); // refused before the walk
        QVERIFY(!QFileInfo::exists(fixture.joinedPath()));
    }
}

void TestHostileNames::undecodableFolderIsNamedAfterTheScan_data()
{
    QTest::addColumn<QString>("way");
    for (const char* way : {"folder scan", "drop of the folder", "--join of the folder"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

// A scan cannot look into a folder whose name is not valid UTF-8; it names
// the folder afterwards, and a join on the command line then fails rather
// than join what it could see.
void TestHostileNames::undecodableFolderIsNamedAfterTheScan()
{
    QFETCH(QString, way);
    RowJoin fixture;
    const ToneShape shape{.seconds = toneSeconds};
    const QString seen = fixture.tone(QStringLiteral("01 ok.mp3"), shape);
    QVERIFY(QDir(fixture.inputFolder()).mkdir(QStringLiteral("album")));
    fixture.tone(QStringLiteral("album/02.mp3"), shape);
    const QString unseen = renamedTo(fixture.inputFolder() + QStringLiteral("/album"), "Caf\xe9");
    QString told;
    if (way.startsWith(QLatin1String("--join"))) {
        told = toldWhenJoined(way, fixture, {}, fixture.inputFolder());
        QVERIFY2(told.startsWith(QLatin1String("exit 1\n")), qPrintable(told));
        QVERIFY(!QFileInfo::exists(fixture.joinedPath()));
    } else {
        ScriptedDialogs dialogs;
        QCOMPARE(addedBy(way, fixture.inputFolder(), {}, dialogs), QStringList{seen});
        told = dialogs.messageTexts().join(QLatin1Char('\n'));
    }
    QVERIFY2(told.contains(unseen) && told.contains(QLatin1String("rename")), qPrintable(told));
}

QTEST_GUILESS_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
