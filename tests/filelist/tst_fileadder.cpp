/*
 * Exercises FileAdder's two ways of filling the file list, both run against scripted dialogs,
 * in-memory settings and a recorder of busy reports. addByDialog appends the files chosen in the
 * file dialog. addByFolder asks for an extension, preset from the "Extension" setting, and then
 * for a folder, starting at "LastFolder". It walks the tree level by level in name order, pumps
 * events between folders, and reports too-deep or undecodable folders in a single message after
 * the walk. Cancelling either question adds nothing, and a scan saves the extension and the
 * folder.
 */
#include "common/Paths.h"
#include "filelist/FileAdder.h"
#include "filelist/FileList.h"

#include "../folders/FolderTree.h"
#include "MemorySettings.h"
#include "ScriptedDialogs.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestFileAdder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dialogAppendsChosenFiles_data();
    void dialogAppendsChosenFiles();
    void folderScanAddsTreeInWalkOrder();
    void folderScanSkipsUnreadableFolder();
    void folderRemovedDuringScan_data();
    void folderRemovedDuringScan();
    void scanOfTwentyThousandFiles();
    void tooDeepFoldersAreNamedAfterTheScan();
    void undecodableNamesFollowTheScanRules();
    void folderScanAnswers_data();
    void folderScanAnswers();
    void cancelAddsNothing_data();
    void cancelAddsNothing();

private:
    // Each call builds a fresh FileAdder over the test's own list, dialogs and settings. The busy
    // callback records every report, so a scan shows up as true then false and a dialog add as
    // nothing.
    FileAdder adder() { return FileAdder(m_list, m_dialogs, m_settings, [this](bool b) { m_busy << b; }); }
    // Queues the answer to the extension question and the folder to choose, then runs one folder
    // scan.
    void scan(const QString& answer, const QString& folder)
    {
        m_dialogs.textAnswers.enqueue(answer);
        m_dialogs.folderAnswers.enqueue(folder);
        adder().addByFolder();
    }

    // A pointer, so that init can replace the folder for each test, removing the previous one.
    std::unique_ptr<QTemporaryDir> m_tree;
    FileList m_list;
    ScriptedDialogs m_dialogs;
    MemorySettings m_settings;
    QList<bool> m_busy;
};

// Runs before each test, so no list entries, queued answers, settings or busy reports carry over.
void TestFileAdder::init()
{
    m_tree = std::make_unique<QTemporaryDir>();
    m_list.clear();
    m_dialogs = {};
    m_settings = {};
    m_busy.clear();
}

void TestFileAdder::dialogAppendsChosenFiles_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("appended");
    // A single choice is appended exactly as returned, double slash and all.
    QTest::newRow("one file, as returned") << QStringList{QStringLiteral("/m//a.mp3")}
                                           << QStringList{QStringLiteral("/m//a.mp3")};
    // Several choices are cleaned of the double slash and keep their order and duplicates, even of
    // an entry already listed.
    QTest::newRow("several, in order, cleaned, duplicates kept")
        << QStringList{QStringLiteral("/m//b.mp3"), QStringLiteral("/m/a.mp3"), QStringLiteral("/m/a.mp3")}
        << QStringList{QStringLiteral("/m/b.mp3"), QStringLiteral("/m/a.mp3"), QStringLiteral("/m/a.mp3")};
}

void TestFileAdder::dialogAppendsChosenFiles()
{
    QFETCH(QStringList, chosen);
    // An entry already in the list, so that mid(1) checks only what is appended after it.
    m_list.append(QStringLiteral("/m/a.mp3"));
    m_dialogs.fileAnswers.enqueue(chosen);
    adder().addByDialog();
    QCOMPARE(m_dialogs.fileDialogTitles, QStringList{QStringLiteral("Add File(s) - Hold Ctrl to select multiple files")});
    QCOMPARE(m_dialogs.fileDialogFilters, QStringList{QStringLiteral("MP3 Files (*.mp3)")});
    QTEST(m_list.texts().mid(1), "appended");
    QVERIFY(m_busy.isEmpty());
}

// The chosen folder's files, then its sub-folders' level by level, each
// folder's names in name order. The names are made in a scrambled order, so
// that the file system lists them in an order of its own.
void TestFileAdder::folderScanAddsTreeInWalkOrder()
{
    const QString r = m_tree->path();
    QStringList tracks;
    // In name order "Track 2" comes before "Track 10", so the expected list runs 1 to 12
    // numerically.
    for (int n : {3, 11, 7, 1, 12, 5, 9, 2, 10, 6, 8, 4})
        tracks.append(QStringLiteral("Track %1.mp3").arg(n));
    makeNames(r, tracks);
    // The "~" file, the hidden file and the text file are left out, as are the folder whose name
    // holds a control byte and the ".Trash-1000" and ".git" folders. The upper-case ".MP3" still
    // matches.
    for (const char* file : {"~x.mp3", ".hidden.mp3", "notes.txt", "b/a.mp3", "B/A1/a1.MP3", "A/b 10.mp3",
                             "A/B 9.mp3", "bad\x01name/c.mp3", ".Trash-1000/files/old.mp3", "A/.git/d.mp3"}) {
        makeFolder(r, QFileInfo(QString::fromLatin1(file)).path());
        makeFile(r, QString::fromLatin1(file));
    }
    // A link from A back to the root. The expected list holds each file once, so the walk must not
    // go round through it.
    QVERIFY(QFile::link(r, r + QStringLiteral("/A/loop")));

    QStringList expected;
    for (int n = 1; n <= 12; ++n)
        expected.append(r + QStringLiteral("/Track %1.mp3").arg(n));
    // If the listing already came in name order, the order check would prove nothing.
    QVERIFY2(listedNames(r) != expected, "the file system lists these names in name order");
    // Files under A come first among the sub-folders, with "B 9" before "b 10". B/A1 is one level
    // deeper, so its file comes last.
    expected += {r + QStringLiteral("/A/B 9.mp3"), r + QStringLiteral("/A/b 10.mp3"), r + QStringLiteral("/b/a.mp3"),
                 r + QStringLiteral("/B/A1/a1.MP3")};

    scan(QStringLiteral("mp3"), r);

    QCOMPARE(m_list.texts(), expected);
    QCOMPARE(m_busy, (QList<bool>{true, false}));
    QCOMPARE(m_dialogs.prompts, QStringList{FileAdder::extensionPrompt()});
    QCOMPARE(m_dialogs.presets, QStringList{QStringLiteral("mp3")});
    QCOMPARE(m_dialogs.folderDialogTitles, QStringList{QStringLiteral("Please select folder:")});
    QCOMPARE(m_settings.values.value(QStringLiteral("LastFolder")), r);
    QVERIFY(m_dialogs.messages.isEmpty());
}

void TestFileAdder::folderScanSkipsUnreadableFolder()
{
    const QString r = m_tree->path();
    makeFile(makeFolder(r, QStringLiteral("locked")), QStringLiteral("l.mp3"));
    const QString open = makeFile(makeFolder(r, QStringLiteral("open")), QStringLiteral("o.mp3"));
    // Takes every permission away so that the folder cannot be listed. The guard restores the
    // owner's rights, so the temporary folder can still be removed.
    QFile::setPermissions(r + QStringLiteral("/locked"), {});
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(r + QStringLiteral("/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Where permissions are ignored the folder stays readable and the test could not fail, so it
    // is skipped.
    if (QFileInfo(r + QStringLiteral("/locked")).isReadable())
        QSKIP("running with rights that ignore folder permissions");
    scan(QStringLiteral("mp3"), r);
    QCOMPARE(m_list.texts(), QStringList{open});
}

void TestFileAdder::folderRemovedDuringScan_data()
{
    QTest::addColumn<int>("pumpsBeforeRemoval");
    for (int pumps : {1, 5, 8, 13}) // before B is listed, between B and B/deep, after both
        QTest::addRow("after %d pumps", pumps) << pumps;
}

// The walk pumps window events between folders; a folder removed by then is
// left out or, if already listed, added as it was listed: never twice.
void TestFileAdder::folderRemovedDuringScan()
{
    QFETCH(int, pumpsBeforeRemoval);
    const QString r = m_tree->path();
    const QStringList kept{makeFile(makeFolder(r, QStringLiteral("A")), QStringLiteral("a.mp3")),
                           makeFile(makeFolder(r, QStringLiteral("C")), QStringLiteral("c.mp3"))};
    const QStringList removed{makeFile(makeFolder(r, QStringLiteral("B")), QStringLiteral("b.mp3")),
                              makeFile(makeFolder(r, QStringLiteral("B/deep")), QStringLiteral("d.mp3"))};
    int pumps = 0;
    QTimer remover;
    // A zero-interval timer fires whenever events are pumped, so the count is of pumps. On the
    // chosen pump, B is removed with all beneath it.
    QObject::connect(&remover, &QTimer::timeout, [&] {
        if (++pumps == pumpsBeforeRemoval)
            QVERIFY(QDir(r + QStringLiteral("/B")).removeRecursively());
    });
    remover.start(0);
    scan(QStringLiteral("mp3"), r);
    remover.stop();

    // Shows that the removal happened during the scan, not after it.
    QVERIFY(pumps >= pumpsBeforeRemoval);
    QVERIFY(!QFileInfo::exists(r + QStringLiteral("/B")));
    const QStringList added = m_list.texts();
    for (const QString& file : kept)
        QCOMPARE(added.count(file), 1);
    for (const QString& file : added)
        QVERIFY2(kept.contains(file) || removed.contains(file), qPrintable(file));
    // No path is added twice, even when B was listed before it was removed.
    QCOMPARE(QSet<QString>(added.begin(), added.end()).size(), added.size());
    QCOMPARE(m_busy, (QList<bool>{true, false}));
    QVERIFY(m_dialogs.messages.isEmpty());
}

void TestFileAdder::scanOfTwentyThousandFiles()
{
    const QString r = m_tree->path();
    QStringList made;
    for (int folder = 0; folder < 100; ++folder) {
        // 100 folders spread over 10 parent folders, each holding 200 files: 20000 in all.
        const QString path = makeFolder(r, QStringLiteral("%1/%2").arg(folder % 10).arg(folder));
        for (int file = 0; file < 200; ++file)
            made.append(makeFile(path, QStringLiteral("%1.mp3").arg(file)));
    }
    scan(QStringLiteral("mp3"), r);
    QStringList added = m_list.texts();
    QCOMPARE(added.size(), 20000);
    // Only completeness is checked here, so both lists are sorted before they are compared.
    added.sort();
    made.sort();
    QCOMPARE(added, made);
    QCOMPARE(m_busy, (QList<bool>{true, false}));
}

// Files in folders deeper than the system can open are not added, and the
// scan says so; everything above them is added.
void TestFileAdder::tooDeepFoldersAreNamedAfterTheScan()
{
    const auto remove = qScopeGuard([&] { removeTree(m_tree->path()); });
    const QString deepest = makeDeepTree(m_tree->path(), 4500);
    scan(QStringLiteral("mp3"), m_tree->path());

    // One song in each folder, 201 bytes deeper each; those the system can open are added.
    int openable = 0;
    // Counts the folders whose song path stays under 4096 bytes. With a 20-byte root the first
    // folder is at 221 bytes; 221 + 201 × 19 = 4040 still passes, while 4241 does not, giving 20.
    for (qsizetype bytes = QFile::encodeName(m_tree->path()).size() + 201; bytes + 9 < 4096; bytes += 201)
        ++openable;
    const QStringList added = m_list.texts();
    QCOMPARE(added.size(), openable);
    // The last file added lies in a folder on the path to the deepest one, so every level above
    // the cut was added.
    QVERIFY(deepest.startsWith(QFileInfo(added.last()).path()));
    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString said = m_dialogs.messages.first().text;
    QVERIFY2(said.contains(QStringLiteral(" folder(s) lie too deep for this system to open, so the files "
                                          "in them were not added. The first is:\r\n")),
             qPrintable(said));
    QVERIFY2(said.contains(m_tree->path() + QStringLiteral("/ddd")), qPrintable(said));
    // The message names only the first deep folder, so it stays short however many there are.
    QVERIFY(said.size() < 600);
    QCOMPARE(m_busy, (QList<bool>{true, false}));
}

// Names that are not valid UTF-8, which Qt's listing leaves out: a file that
// the scan would take is added in its place in name order (the join then
// refuses it, naming it); a folder that it would walk into is named after
// the scan. Hidden, "~" and other files are left out as ever.
void TestFileAdder::undecodableNamesFollowTheScanRules()
{
    const QString r = m_tree->path();
    const auto remove = qScopeGuard([&] { removeTree(r); });
    const QStringList readable = makeNames(r, {QStringLiteral("Track 1.mp3"), QStringLiteral("Track 10.mp3")});
    const QString undecodable = makeByteName(r, "Track 2 Caf\xe9.mp3");
    for (const char* leftOut : {"cover Caf\xe9.jpg", ".Caf\xe9.mp3", "~Caf\xe9.mp3"})
        makeByteName(r, leftOut);
    const QString folder = makeByteName(r, "Caf\xe9", true);
    makeFile(makeByteName(r, ".Caf\xe9", true), QStringLiteral("hidden.mp3"));

    scan(QStringLiteral("mp3"), r);

    // The undecodable file takes its name-order place between "Track 1" and "Track 10".
    QCOMPARE(m_list.texts(), (QStringList{readable.first(), undecodable, readable.last()}));
    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString said = m_dialogs.messages.first().text;
    // Only the visible undecodable folder is counted; the hidden one is left out, as hidden
    // folders always are.
    QVERIFY2(said.startsWith(QStringLiteral("1 folder(s) have names that are not valid UTF-8 text")), qPrintable(said));
    QVERIFY2(said.contains(folder + QLatin1Char('/')) && said.contains(QStringLiteral("rename")), qPrintable(said));
}

void TestFileAdder::folderScanAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("names");
    // "*" and "*.*" both take every file, even one without an extension. The "~" file stays out
    // under every answer.
    QTest::newRow("* is every file") << QStringLiteral("*")
                                     << QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.txt"), QStringLiteral("c")};
    QTest::newRow("*.* is every file") << QStringLiteral("*.*")
                                       << QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.txt"), QStringLiteral("c")};
    QTest::newRow("txt") << QStringLiteral("txt") << QStringList{QStringLiteral("b.txt")};
    QTest::newRow("upper case") << QStringLiteral("MP3") << QStringList{QStringLiteral("a.mp3")};
    QTest::newRow("with a dot") << QStringLiteral(".mp3") << QStringList{QStringLiteral("a.mp3")};
    QTest::newRow("as a pattern") << QStringLiteral("*.mp3") << QStringList{QStringLiteral("a.mp3")};
    QTest::newRow("nothing matches") << QStringLiteral("ogg") << QStringList();
}

void TestFileAdder::folderScanAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, names);
    for (const char* name : {"a.mp3", "b.txt", "c", "~d.txt"})
        makeFile(m_tree->path(), QString::fromLatin1(name));
    // Earlier values, which must appear as the preset answer and as the folder dialog's start.
    m_settings.values.insert(QStringLiteral("Extension"), QStringLiteral("wav"));
    m_settings.values.insert(QStringLiteral("LastFolder"), QStringLiteral("/previous"));

    // The trailing slash does not double up in the added paths, which are the folder, one slash
    // and the name.
    scan(answer, m_tree->path() + QLatin1Char('/'));

    QStringList added = m_list.texts();
    added.sort();
    for (QString& path : names)
        path.prepend(m_tree->path() + QLatin1Char('/'));
    QCOMPARE(added, names);
    const QStringList nothingFound{QStringLiteral("No matching files found in this folder.")};
    QCOMPARE(m_dialogs.messageTexts(), names.isEmpty() ? nothingFound : QStringList());
    QCOMPARE(m_dialogs.presets, QStringList{QStringLiteral("wav")});
    QCOMPARE(m_dialogs.folderDialogStarts, QStringList{QStringLiteral("/previous")});
    // The answer is saved as typed, "*.mp3" and ".mp3" included.
    QCOMPARE(m_settings.values.value(QStringLiteral("Extension")), answer);
}

void TestFileAdder::cancelAddsNothing_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("extensionAfter");
    // A cancelled question and an empty answer both stop before the folder question, so
    // "Extension" stays "ogg".
    QTest::newRow("cancelled question") << std::optional<QString>() << QStringLiteral("/tmp") << QStringLiteral("ogg");
    QTest::newRow("empty answer") << std::optional<QString>(QString()) << QStringLiteral("/tmp") << QStringLiteral("ogg");
    // Cancelling only the folder still saves the extension just given, but it saves no
    // "LastFolder".
    QTest::newRow("cancelled folder") << std::optional<QString>(QStringLiteral("mp3")) << QString() << QStringLiteral("mp3");
}

void TestFileAdder::cancelAddsNothing()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, folder);
    makeFile(m_tree->path(), QStringLiteral("a.mp3"));
    m_settings.values.insert(QStringLiteral("Extension"), QStringLiteral("ogg"));
    m_dialogs.textAnswers.enqueue(answer);
    m_dialogs.folderAnswers.enqueue(folder);

    adder().addByFolder();
    // No file choice is queued, so the dialog add appends nothing either.
    adder().addByDialog();

    QCOMPARE(m_list.count(), 0);
    QVERIFY(m_busy.isEmpty());
    QVERIFY(!m_settings.values.contains(QStringLiteral("LastFolder")));
    QTEST(m_settings.values.value(QStringLiteral("Extension")), "extensionAfter");
}

QTEST_GUILESS_MAIN(TestFileAdder)
#include "tst_fileadder.moc"
