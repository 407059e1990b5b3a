/*
 * Tests for OutputFile, which has sox write into a temporary file beside the result and then
 * replaces the result with it. Each case makes a throwaway folder with QTemporaryDir and builds
 * OutputFile objects in it. It checks where the temporary name lands and that it is unique, that
 * commit() replaces an older result, and that dropping the object uncommitted leaves that older
 * result alone. It also checks that an empty path gives nothing to commit, and what diskProblem()
 * reports on a small mounted file system that is full or read-only.
 */
#include "join/OutputFile.h"

#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;

class TestOutputFile : public QObject {
    Q_OBJECT
private slots:
    void temporaryNameBesideTheResult();
    void commitReplacesOlderResult();
    void uncommittedLeavesOlderResultAndNoPartialFile();
    void emptyPathHasNoTemporaryName();
    void diskProblemSaysFullOrReadOnly_data();
    void diskProblemSaysFullOrReadOnly();

private:
    // If the open fails, QVERIFY records the failure and returns from this helper only, so the
    // calling test goes on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as an empty QByteArray rather than failing the test here.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void TestOutputFile::temporaryNameBesideTheResult()
{
    QTemporaryDir folder;
    const OutputFile first(folder.filePath(QStringLiteral("Joined.mp3")));
    const OutputFile second(folder.filePath(QStringLiteral("Joined.mp3")));
    QCOMPARE(QFileInfo(first.temporaryPath()).absolutePath(), QDir(folder.path()).absolutePath());
    QVERIFY(first.temporaryPath().endsWith(QLatin1String(".mp3")));
    // Two outputs for the same result get different temporary names, so two joins into one folder
    // do not write the same file.
    QVERIFY(first.temporaryPath() != second.temporaryPath());
    // Made here, empty, for sox to fill.
    QVERIFY(QFileInfo(first.temporaryPath()).isFile());
    QCOMPARE(QFileInfo(first.temporaryPath()).size(), 0);
}

void TestOutputFile::commitReplacesOlderResult()
{
    QTemporaryDir folder;
    const QString result = folder.filePath(QStringLiteral("Joined.mp3"));
    writeFile(result, "old");
    OutputFile output(result);
    writeFile(output.temporaryPath(), "new");
    QVERIFY(output.commit());
    QCOMPARE(readFile(result), QByteArray("new"));
    // Only Joined.mp3 is left, so commit moved the temporary file into place and left no copy
    // behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Joined.mp3")});
}

void TestOutputFile::uncommittedLeavesOlderResultAndNoPartialFile()
{
    QTemporaryDir folder;
    const QString result = folder.filePath(QStringLiteral("Joined.mp3"));
    writeFile(result, "old");
    {
        OutputFile output(result);
        writeFile(output.temporaryPath(), "partial");
    }
    QCOMPARE(readFile(result), QByteArray("old"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Joined.mp3")});
}

void TestOutputFile::emptyPathHasNoTemporaryName()
{
    OutputFile output{QString()};
    QVERIFY(output.temporaryPath().isEmpty());
    QVERIFY(!output.commit());
}

void TestOutputFile::diskProblemSaysFullOrReadOnly_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("said"); // %1: the folder
    QTest::newRow("room") << false << false << QString();
    QTest::newRow("full") << false << true << QStringLiteral("The disk that holds \"%1\" is full (0 bytes free).");
    QTest::newRow("read-only") << true << false
                               << QStringLiteral("The disk that holds \"%1\" has become read-only, so the joined "
                                                 "file cannot be written there.");
}

void TestOutputFile::diskProblemSaysFullOrReadOnly()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, filled);
    QFETCH(QString, said);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("disk"));
    // A small file system is mounted at folder, so filling it or making it read-only touches
    // nothing else.
    const testing::SmallFileSystem disk(folder, 2048,
                                        readOnly ? testing::SmallFileSystem::Access::ReadOnly
                                                 : testing::SmallFileSystem::Access::ReadWrite);
    // Where it cannot be mounted, the case is skipped with the reason the mount gave.
    if (!disk.mounted())
        QSKIP(disk.skipReason().constData());
    if (filled) {
        QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
        // With Unbuffered, each write goes straight to the file system, so the loop sees at once
        // when space runs out.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Writes 64 KiB at a time until write returns 0 or -1, which leaves the disk full.
        while (filler.write(QByteArray(64 * 1024, 'x')) > 0) {
        }
    }
    const QString problem = OutputFile::diskProblem(folder);
    // An empty expectation means no problem is reported. Otherwise only the start of the message
    // is compared, so anything after it may vary.
    if (said.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.startsWith(said.arg(folder)), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
