/*
 * Tests listFolderFiles, isExistingFile and hasUnsafeNameChars. Most tests share one temporary
 * folder, filled once in initTestCase; listsInNameOrder makes a folder of its own. The pattern
 * rows sort the result before comparing, so they check only which entries match. listsInNameOrder
 * checks the order itself, after first confirming that the file system's own listing differs, so
 * that the test can fail. The existence rows set regular files apart from folders, pipes, missing
 * paths and the empty path.
 */
#include "folders/FolderFiles.h"
#include "folders/NameRules.h"

#include "FolderTree.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestFolderFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void matchesPattern_data();
    void matchesPattern();
    void listsInNameOrder();
    void emptyOrMissingFolderGivesNothing();
    void existingFile_data();
    void existingFile();
    void unsafeNameChars_data();
    void unsafeNameChars();

private:
    // Holds the shared tree that every data row refers to by name. QTemporaryDir deletes it when
    // the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestFolderFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString d = m_dir.path();
    // Each name probes the matcher: a mixed-case extension, no extension, a leading dot, an
    // extension with a trailing x, and brackets that a glob could read as a character class.
    for (const char* name : {"a.mp3", "B.MP3", "c.txt", "noext", ".hidden.mp3", "ab.mp3x", "[1] x.wav", "1 x.wav"})
        makeFile(d, QString::fromLatin1(name));
    // A folder whose name matches *.mp3. Since no pattern row expects it, the listing must check
    // the entry type and not only the name.
    makeFolder(d, QStringLiteral("folder.mp3"));
    makeFolder(d, QStringLiteral("empty"));
    // A named pipe that also matches *.mp3. mkfifo returns 0 on success. No listing row includes
    // the pipe, and isExistingFile must report it as missing without opening it.
    QCOMPARE(::mkfifo(QFile::encodeName(d + QStringLiteral("/pipe.mp3")).constData(), 0600), 0);
    makeFolder(d, QStringLiteral("locked"));
    // Clearing every permission bit makes the file unreadable to an ordinary user. The
    // existingFile row still expects it to count as existing.
    QVERIFY(QFile::setPermissions(makeFile(d, QStringLiteral("locked/locked.mp3")), {}));
}

void TestFolderFiles::matchesPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("mp3 in any case, hidden too, no folder, no pipe")
        << QStringLiteral("*.mp3")
        << QStringList{QStringLiteral(".hidden.mp3"), QStringLiteral("B.MP3"), QStringLiteral("a.mp3")};
    // Matches noext even though it has no dot. It leaves out the folders folder.mp3, empty and
    // locked, the pipe, and locked/locked.mp3, which sits one level down.
    QTest::newRow("*.* is every file, also without a dot")
        << QStringLiteral("*.*")
        << QStringList{QStringLiteral(".hidden.mp3"), QStringLiteral("1 x.wav"), QStringLiteral("B.MP3"),
                       QStringLiteral("[1] x.wav"), QStringLiteral("a.mp3"), QStringLiteral("ab.mp3x"),
                       QStringLiteral("c.txt"), QStringLiteral("noext")};
    QTest::newRow("? is one character")
        << QStringLiteral("?.mp3") << QStringList{QStringLiteral("B.MP3"), QStringLiteral("a.mp3")};
    // ab.mp3x matches: ? takes a, the upper-case MP3 matches mp3 regardless of case, and the final
    // * takes x.
    QTest::newRow("wildcards inside the name")
        << QStringLiteral("?b*.MP3*") << QStringList{QStringLiteral("ab.mp3x")};
    // If [1] were read as a character class, "1 x.wav" would match too. Only the literal "[1]
    // x.wav" is expected.
    QTest::newRow("brackets stand for themselves")
        << QStringLiteral("[1]*.wav") << QStringList{QStringLiteral("[1] x.wav")};
    QTest::newRow("upper-case pattern") << QStringLiteral("*.TXT") << QStringList{QStringLiteral("c.txt")};
    QTest::newRow("nothing matches") << QStringLiteral("*.ogg") << QStringList();
}

void TestFolderFiles::matchesPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    QStringList names = listFolderFiles(m_dir.path(), pattern);
    // Sorting removes the listing order from the comparison, so only membership is tested here.
    names.sort();
    QCOMPARE(names, expected);
}

// Twelve tracks made in a scrambled order: the file system lists them in an
// order of its own, the listing as a file manager shows them.
void TestFolderFiles::listsInNameOrder()
{
    QTemporaryDir folder;
    QStringList made;
    // Two-digit padded numbers, made in scrambled order. In the expected list bonus 9 precedes
    // Bonus 10, and track 2b follows Track 02. So case is ignored and digit runs compare by value.
    for (int n : {3, 11, 7, 1, 12, 5, 9, 2, 10, 6, 8, 4})
        made.append(QStringLiteral("Track %1.mp3").arg(n, 2, 10, QLatin1Char('0')));
    made += {QStringLiteral("track 2b.mp3"), QStringLiteral("Bonus 10.mp3"), QStringLiteral("bonus 9.mp3")};
    makeNames(folder.path(), made);
    QStringList expected{QStringLiteral("bonus 9.mp3"), QStringLiteral("Bonus 10.mp3")};
    for (int n = 1; n <= 12; ++n) {
        expected.append(QStringLiteral("Track %1.mp3").arg(n, 2, 10, QLatin1Char('0')));
        if (n == 2)
            expected.append(QStringLiteral("track 2b.mp3"));
    }
    // Guards the test: if the file system already returned this order, the comparison below could
    // pass without listFolderFiles sorting anything.
    QVERIFY2(listedNames(folder.path()) != expected, "the file system lists these names in name order");
    QCOMPARE(listFolderFiles(folder.path(), QStringLiteral("*.mp3")), expected);
}

void TestFolderFiles::emptyOrMissingFolderGivesNothing()
{
    QCOMPARE(listFolderFiles(m_dir.path() + QStringLiteral("/empty"), QStringLiteral("*.*")), QStringList());
    // A missing folder gives an empty list, just as an empty one does.
    QCOMPARE(listFolderFiles(m_dir.path() + QStringLiteral("/missing"), QStringLiteral("*.*")), QStringList());
}

void TestFolderFiles::existingFile_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("file") << QStringLiteral("/a.mp3") << true;
    QTest::newRow("hidden file") << QStringLiteral("/.hidden.mp3") << true;
    QTest::newRow("folder") << QStringLiteral("/folder.mp3") << false;
    QTest::newRow("missing") << QStringLiteral("/missing.mp3") << false;
    QTest::newRow("file without read access") << QStringLiteral("/locked/locked.mp3") << true;
    QTest::newRow("pipe, never opened") << QStringLiteral("/pipe.mp3") << false;
    QTest::newRow("empty path") << QString() << false;
}

void TestFolderFiles::existingFile()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    // A null relative path stands for the empty path itself. Any other row begins with a slash and
    // is appended to the shared folder.
    QCOMPARE(isExistingFile(relative.isNull() ? QString() : m_dir.path() + relative), exists);
}

void TestFolderFiles::unsafeNameChars_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unsafe");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("plain") << QStringLiteral("Music 2021") << false;
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Musik für Zoë ♫") << false;
    // These rows probe the edges: codes 31, 127 and 159 are unsafe, while 160 and letters beyond
    // ASCII are not.
    QTest::newRow("code 31") << QStringLiteral("a\x1f") << true;
    QTest::newRow("code 127") << QStringLiteral("\x7f") << true;
    QTest::newRow("code 159") << QStringLiteral("a\u009f") << true;
    QTest::newRow("code 160 is fine") << QStringLiteral("a\u00a0") << false;
    // The question mark counts as unsafe even though it is printable ASCII.
    QTest::newRow("question mark") << QStringLiteral("a?b") << true;
}

void TestFolderFiles::unsafeNameChars()
{
    QFETCH(QString, name);
    QFETCH(bool, unsafe);
    QCOMPARE(hasUnsafeNameChars(name), unsafe);
}

QTEST_GUILESS_MAIN(TestFolderFiles)
#include "tst_folderfiles.moc"
