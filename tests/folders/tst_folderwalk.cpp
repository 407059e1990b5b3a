/*
 * Tests collectSubfolders, which rewrites a list of start folders into the folders found and
 * returns those whose paths the system cannot open. init gives each test a fresh temporary tree.
 * The walk helper passes ScriptedDialogs, so tests can check that no message was shown. The
 * expected lists show the shape of the result: each start folder, then its subfolders level by
 * level, each level in name order, every added path ending in a separator. Hidden, unsafe,
 * missing, unreadable and repeated folders are left out.
 */
#include "folders/FolderWalk.h"

#include "FolderTree.h"
#include "ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestFolderWalk : public QObject {
    Q_OBJECT
private slots:
    void init();
    void walksLevelByLevelInNameOrder();
    void hiddenFoldersAreNotWalkedInto();
    void withoutRecursionAddsFirstLevelOnly();
    void keepsTheWindowAliveWhileWalking();
    void rootFolderGetsNoDoubledSeparator();
    void skipsUnsafeNames_data();
    void skipsUnsafeNames();
    void removesFolderThatIsGone();
    void removesFolderWithoutAccess();
    void symlinkLoopEnds();
    void symlinkedFolderIsWalkedOnce();
    void deepFoldersAreWalked();
    void pathTooLongForTheSystemIsKeptAndNamed();

private:
    // Works on a copy of the list, which collectSubfolders rewrites, and returns it. The too-deep
    // list that collectSubfolders returns is dropped here.
    QStringList walk(QStringList folders, bool recurse = true)
    {
        collectSubfolders(folders, recurse, m_dialogs);
        return folders;
    }
    // The tree path with one trailing slash. The expected lists build every path from this form.
    QString root() const { return m_tree->path() + QLatin1Char('/'); }

    // A pointer, so that init can replace it with a new, empty temporary folder for each test.
    // Replacing it deletes the previous one.
    std::unique_ptr<QTemporaryDir> m_tree;
    ScriptedDialogs m_dialogs;
};

void TestFolderWalk::init()
{
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid());
    // Clears any answers and recorded messages left by the previous test.
    m_dialogs = {};
}

// Folders made in a scrambled order, many to one folder, so that the file
// system lists them in an order of its own.
void TestFolderWalk::walksLevelByLevelInNameOrder()
{
    const QString r = m_tree->path();
    QStringList discs;
    for (int n : {7, 12, 1, 10, 3, 5, 11, 2, 9, 4, 8, 6})
        discs.append(QStringLiteral("Disc %1").arg(n));
    discs.append(QStringLiteral("disc 13"));
    makeNames(r, discs, true);
    // A second level under Disc 2. cd 9 is expected before CD 10, so numbers compare by value and
    // case is ignored.
    makeNames(r + QStringLiteral("/Disc 2"), {QStringLiteral("CD 10"), QStringLiteral("cd 9")}, true);
    makeFolder(r, QStringLiteral("Disc 10/x"));

    QStringList byName;
    for (int n = 1; n <= 12; ++n)
        byName.append(QStringLiteral("Disc %1").arg(n));
    byName.append(QStringLiteral("disc 13"));
    // If the file system listed these names in name order already, the walk could pass without
    // sorting.
    QVERIFY2(listedNames(r) != byName, "the file system lists these names in name order: the test shows nothing");
    QStringList expected{root()};
    for (const QString& name : byName)
        expected.append(root() + name + QLatin1Char('/'));
    // The second level follows the whole first level. Disc 2's children come before Disc 10's
    // because their parents come in that order.
    expected += {root() + QStringLiteral("Disc 2/cd 9/"), root() + QStringLiteral("Disc 2/CD 10/"),
                 root() + QStringLiteral("Disc 10/x/")};
    QCOMPARE(walk({root()}), expected);
    QVERIFY(m_dialogs.messages.isEmpty());
}

// What the system and programs keep in hidden folders (a USB stick's
// ".Trash-1000", ".git") is no music the user picked.
void TestFolderWalk::hiddenFoldersAreNotWalkedInto()
{
    const QString r = m_tree->path();
    makeFolder(r, QStringLiteral(".Trash-1000/files"));
    makeFolder(r, QStringLiteral("music/.cache"));
    makeFolder(r, QStringLiteral(".hidden start/below"));
    // Only music/ is added. .Trash-1000, .hidden start and music/.cache are all left out.
    QCOMPARE(walk({root()}), (QStringList{root(), root() + QStringLiteral("music/")}));
    // A hidden folder picked as the start keeps its place but is not walked into.
    const QString hiddenStart = root() + QStringLiteral(".hidden start/");
    QCOMPARE(walk({hiddenStart}), QStringList{hiddenStart});
}

void TestFolderWalk::withoutRecursionAddsFirstLevelOnly()
{
    makeFolder(m_tree->path(), QStringLiteral("A/A1"));
    // A1 is at the second level, so it is not reached without recursion.
    QCOMPARE(walk({root()}, false), (QStringList{root(), root() + QStringLiteral("A/")}));
}

void TestFolderWalk::rootFolderGetsNoDoubledSeparator()
{
    // Walks the real root folder without recursion. The checks need only some first-level folders
    // to exist.
    const QStringList folders = walk({QStringLiteral("/")}, false);
    QVERIFY(folders.size() > 1);
    QCOMPARE(folders.first(), QStringLiteral("/"));
    for (const QString& folder : folders.mid(1)) {
        QVERIFY2(folder.startsWith(QLatin1Char('/')) && folder.endsWith(QLatin1Char('/')), qPrintable(folder));
        // Joining "/" and a name with another separator would produce "//name/".
        QVERIFY2(!folder.contains(QStringLiteral("//")), qPrintable(folder));
    }
}

void TestFolderWalk::keepsTheWindowAliveWhileWalking()
{
    makeFolder(m_tree->path(), QStringLiteral("A/A1"));
    makeFolder(m_tree->path(), QStringLiteral("B"));
    // There is no event loop running here, so the zero-interval timer fires only when
    // collectSubfolders processes events. The tree gives four folders to list: the root, A, A/A1
    // and B.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    walk({root()});
    QVERIFY(ticks >= 4); // once per folder listed at the least
}

void TestFolderWalk::skipsUnsafeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("control code 1") << QStringLiteral("bad\x01name");
    QTest::newRow("tab") << QStringLiteral("bad\tname");
    QTest::newRow("code 127") << QStringLiteral("bad\x7fname");
    // Code 133 lies in the 127 to 159 range that hasUnsafeNameChars treats as unsafe.
    QTest::newRow("code 133") << QStringLiteral("bad\u0085name");
    QTest::newRow("question mark") << QStringLiteral("why?");
}

void TestFolderWalk::skipsUnsafeNames()
{
    QFETCH(QString, name);
    // The unsafe folder gets a child so that the result also shows it is not walked into. fine/
    // checks that safe names still pass.
    makeFolder(m_tree->path(), name + QStringLiteral("/below"));
    makeFolder(m_tree->path(), QStringLiteral("fine"));
    QCOMPARE(walk({root()}), (QStringList{root(), root() + QStringLiteral("fine/")}));
}

void TestFolderWalk::removesFolderThatIsGone()
{
    makeFolder(m_tree->path(), QStringLiteral("A"));
    const QString gone = root() + QStringLiteral("gone/");
    // A missing start folder is dropped without a message, and the rest of the list is walked as
    // usual.
    QCOMPARE(walk({gone, root()}), (QStringList{root(), root() + QStringLiteral("A/")}));
    QVERIFY(m_dialogs.messages.isEmpty());
}

void TestFolderWalk::removesFolderWithoutAccess()
{
    const QString locked = makeFolder(m_tree->path(), QStringLiteral("locked"));
    makeFolder(m_tree->path(), QStringLiteral("locked/inner"));
    makeFolder(m_tree->path(), QStringLiteral("open"));
    // Clearing all bits denies listing the folder. The guard restores the owner's rights so that
    // the temporary tree can be deleted afterwards.
    QFile::setPermissions(locked, {});
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (QFileInfo(locked).isReadable())
        QSKIP("running with rights that ignore folder permissions");

    QCOMPARE(walk({root()}), (QStringList{root(), root() + QStringLiteral("open/")}));
    // An unreadable folder, given as the only start, leaves the result empty.
    QCOMPARE(walk({root() + QStringLiteral("locked/")}), QStringList());
}

void TestFolderWalk::symlinkLoopEnds()
{
    makeFolder(m_tree->path(), QStringLiteral("A"));
    QVERIFY(QFile::link(m_tree->path(), root() + QStringLiteral("A/back")));
    // back points to the root and self points to A, both already in the list. Neither link shows
    // up, so the walk ends there instead of looping.
    QVERIFY(QFile::link(root() + QStringLiteral("A"), root() + QStringLiteral("A/self")));
    QCOMPARE(walk({root()}), (QStringList{root(), root() + QStringLiteral("A/")}));
}

void TestFolderWalk::symlinkedFolderIsWalkedOnce()
{
    QTemporaryDir outside;
    makeFolder(outside.path(), QStringLiteral("deep"));
    QVERIFY(QFile::link(outside.path(), root() + QStringLiteral("first")));
    // Two links to one outside folder. Only one is kept, and which one is left open. Its child
    // deep is then reached through that link's path.
    QVERIFY(QFile::link(outside.path(), root() + QStringLiteral("second")));

    const QStringList folders = walk({root()});
    QCOMPARE(folders.size(), 3);
    const QString linked = folders.at(1);
    QVERIFY(linked == root() + QStringLiteral("first/") || linked == root() + QStringLiteral("second/"));
    QCOMPARE(folders.at(2), linked + QStringLiteral("deep/"));
}

// Paths far beyond Windows' 260 characters are ordinary here.
void TestFolderWalk::deepFoldersAreWalked()
{
    QString relative;
    // Appends a 27-character segment until the path reaches 1000 characters.
    while (root().size() + relative.size() < 1000)
        relative += QStringLiteral("abcdefghijklmnopqrstuvwxyz/");
    makeFolder(m_tree->path(), relative + QStringLiteral("below"));
    const QString deep = root() + relative;
    QCOMPARE(walk({deep}), (QStringList{deep, deep + QStringLiteral("below/")}));
}

// A folder whose path the system cannot open stays in the list, is not
// listed, and is returned so that the scan can say so.
void TestFolderWalk::pathTooLongForTheSystemIsKeptAndNamed()
{
    const auto remove = qScopeGuard([&] { removeTree(m_tree->path()); });
    // Nests 200-character folders down to at least 4500 bytes, past the 4096-byte bound the checks
    // below use.
    const QString deepest = makeDeepTree(m_tree->path(), 4500);
    QStringList folders{root()};
    const QStringList tooDeep = collectSubfolders(folders, true, m_dialogs);

    QCOMPARE(tooDeep.size(), 1);
    const QString first = tooDeep.first();
    QVERIFY(QFile::encodeName(first).size() >= 4096);
    // A 200-byte name plus the separator before it and the trailing one adds 202 bytes. The first
    // folder that crosses 4096 bytes can therefore pass that bound by at most 202.
    QVERIFY(QFile::encodeName(first).size() < 4096 + 202);
    // chopped(1) drops the trailing separator, so the reported path must be a prefix of the
    // deepest folder.
    QVERIFY(deepest.startsWith(first.chopped(1)));
    // The too-deep folder stays in the list, as the last entry, and nothing below it is added.
    QCOMPARE(folders.last(), first);
    for (const QString& folder : folders.mid(0, folders.size() - 1))
        QVERIFY(QFile::encodeName(folder).size() < 4096);
    QVERIFY(m_dialogs.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
