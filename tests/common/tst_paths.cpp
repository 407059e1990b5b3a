/*
 * Checks the path helpers against fixed cases. collapseDoubledSeparators shortens runs of
 * separators under Windows and POSIX rules. folderOf and fileNameOf split a POSIX path at its last
 * separator. pathExists and folderExists answer for files, folders, missing paths and an empty
 * string. deleteFileQuietly removes a file that its owner may only read. Each data function feeds
 * its test one row at a time through QFETCH, and the file tests work inside a QTemporaryDir.
 */
#include "common/DeleteFileQuietly.h"
#include "common/Paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void collapseWindows_data();
    void collapseWindows();
    void collapsePosix_data();
    void collapsePosix();
    void folderAndFileName_data();
    void folderAndFileName();
    void existenceOfFilesAndFolders();
    void deleteFileQuietlyRemovesReadOnlyFile();
};

// Under Windows rules only the backslash separates. Inside a path a pair becomes one and any
// longer run becomes two. At the start, a run of any length, a single one included, becomes
// exactly two, so a share name keeps its two.
void TestPaths::collapseWindows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("doubled after folder") << R"(C:\out\\Joined.mp3)" << R"(C:\out\Joined.mp3)";
    QTest::newRow("three become two") << R"(C:\a\\\b)" << R"(C:\a\\b)";
    QTest::newRow("four become two") << R"(C:\a\\\\b)" << R"(C:\a\\b)";
    QTest::newRow("share kept") << R"(\\server\share\\x.mp3)" << R"(\\server\share\x.mp3)";
    QTest::newRow("single leading becomes two") << R"(\dir\a.mp3)" << R"(\\dir\a.mp3)";
    QTest::newRow("long leading run becomes two") << R"(\\\\dir\a)" << R"(\\dir\a)";
    QTest::newRow("only separators") << R"(\\\\\)" << R"(\\)";
    QTest::newRow("slash is no separator") << "C://x" << "C://x";
}

void TestPaths::collapseWindows()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(collapseDoubledSeparators(path, PathRules::windows()), expected);
}

// Under POSIX rules only the slash separates, and a leading slash gets no special width: a leading
// pair becomes one, as a pair does elsewhere, and three become two.
void TestPaths::collapsePosix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("doubled after folder") << "/home/u/out//Joined.mp3" << "/home/u/out/Joined.mp3";
    QTest::newRow("single leading stays single") << "/home/a.mp3" << "/home/a.mp3";
    QTest::newRow("leading pair collapses") << "//home/a.mp3" << "/home/a.mp3";
    QTest::newRow("three become two") << "/a///b" << "/a//b";
    QTest::newRow("backslash is a name character") << "/a\\\\b" << "/a\\\\b";
}

void TestPaths::collapsePosix()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(collapseDoubledSeparators(path, PathRules::posix()), expected);
}

// folderOf keeps the last separator with the folder, so folder plus name gives the path back. With
// no separator the folder is empty, and a trailing separator leaves an empty name.
void TestPaths::folderAndFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("file in folder") << "/music/a.mp3" << "/music/" << "a.mp3";
    QTest::newRow("no separator") << "a.mp3" << "" << "a.mp3";
    QTest::newRow("trailing separator") << "/music/" << "/music/" << "";
}

void TestPaths::folderAndFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(folderOf(path, PathRules::posix()), folder);
    QCOMPARE(fileNameOf(path, PathRules::posix()), name);
}

void TestPaths::existenceOfFilesAndFolders()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a b.mp3"));
    // The temporary QFile creates the empty file and closes it when it is destroyed at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);
    QVERIFY(pathExists(file));
    QVERIFY(pathExists(dir.path()));
    QVERIFY(!pathExists(dir.filePath(QStringLiteral("missing.mp3"))));
    QVERIFY(!pathExists(QString()));
    QVERIFY(folderExists(dir.path()));
    QVERIFY(!folderExists(file));
    QVERIFY(!folderExists(QString()));
}

void TestPaths::deleteFileQuietlyRemovesReadOnlyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sox"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The owner may only read, and no one may write, so the check below shows that the permissions
    // do not stop the removal.
    QFile::setPermissions(path, QFile::ReadOwner);
    deleteFileQuietly(path);
    QVERIFY(!QFile::exists(path));
    deleteFileQuietly(path); // nothing there: still quiet
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
