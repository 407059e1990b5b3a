/*
 * Tests OutputFile, which makes a temporary file beside a join's result and moves it into place on
 * commit, together with its static helpers, which remove what killed joins left, tell which listed
 * inputs a running join still holds, and describe a full or read-only disk. Tests that touch the
 * disk use fresh QTemporaryDirs. listEntryFor and addListedRows make two tests run once for each
 * way a list can name a file: by its own path, through a symbolic or hard link, or not at all. The
 * disk test relies on SmallFileSystem mounting a small file system and skips when that fails.
 */
#include "finish/OutputFile.h"

#include "SmallFileSystem.h"
#include "ToolRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tessaloop;

// The kind of entry made under a leftover-like name in leftoversAreRemovedAndNothingElse.
enum class EntryKind { File, Link, Folder, Fifo };
// Q_DECLARE_METATYPE lets QTest data columns carry these enums.
Q_DECLARE_METATYPE(EntryKind)

// How a join's list names a file.
enum class Listed { Itself, ThroughLink, ThroughHardLink, NotAtAll };
Q_DECLARE_METATYPE(Listed)

namespace {

// The entry in the list for file, made in folder as listed says; another
// file's name when it is not listed at all.
QString listEntryFor(const QString& file, Listed listed, const QString& folder)
{
    // Links and the other file are made in the inputs folder, away from the output folder that the
    // helpers search.
    const QString elsewhere = QDir(folder).filePath(QStringLiteral("kept.mp3"));
    switch (listed) {
    case Listed::Itself: return file;
    // An empty string means the entry could not be made; callers check for it with QVERIFY.
    case Listed::ThroughLink: return QFile::link(file, elsewhere) ? elsewhere : QString();
    case Listed::ThroughHardLink:
        // ::link makes a hard link, for which QFile has no call: the same file under a second
        // path, with no link to follow; 0 means success.
        return ::link(QFile::encodeName(file).constData(), QFile::encodeName(elsewhere).constData()) == 0
                   ? elsewhere
                   : QString();
    case Listed::NotAtAll: {
        // Opening for writing creates an empty file, so the list names a real file that is not the
        // leftover.
        QFile other(elsewhere);
        return other.open(QIODevice::WriteOnly) ? elsewhere : QString();
    }
    }
    return {};
}

// Both listing tests share these four rows.
void addListedRows()
{
    QTest::addColumn<Listed>("listed");
    QTest::newRow("named in the list") << Listed::Itself;
    QTest::newRow("a link to it in the list") << Listed::ThroughLink;
    QTest::newRow("a hard link to it in the list") << Listed::ThroughHardLink;
    QTest::newRow("another file in the list") << Listed::NotAtAll;
}

} // namespace

class TestOutputFile : public QObject {
    Q_OBJECT
private slots:
    void temporaryNameBesideTheResult();
    void commitReplacesOlderResult();
    void uncommittedLeavesOlderResultAndNoPartialFile();
    void emptyPathHasNoTemporaryName();
    void leftoversAreRemovedAndNothingElse_data();
    void leftoversAreRemovedAndNothingElse();
    void leftoverThatIsAnInputStays_data();
    void leftoverThatIsAnInputStays();
    void heldInputIsToldBeingWritten_data();
    void heldInputIsToldBeingWritten();
    void fileSoxWritesStaysHeld();
    void diskProblemSaysFullOrReadOnly_data();
    void diskProblemSaysFullOrReadOnly();

private:
    // QVERIFY here returns only from writeFile, so a failed open marks the test failed, but the
    // caller carries on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Gives an empty array for a missing file, which tests use to check that a file is gone.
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
    // The temporary file lies in the result's folder, keeps the .mp3 suffix, and differs for each
    // OutputFile of the same result.
    QCOMPARE(QFileInfo(first.temporaryPath()).absolutePath(), QDir(folder.path()).absolutePath());
    QVERIFY(first.temporaryPath().endsWith(QLatin1String(".mp3")));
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
    // After the commit, only the result is left in the folder; the temporary name is gone.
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
    // Braces, because OutputFile output(QString()) would declare a function.
    OutputFile output{QString()};
    QVERIFY(output.temporaryPath().isEmpty());
    // With no path there is nothing to commit, so commit fails.
    QVERIFY(!output.commit());
}

// What a killed join leaves is a partial file that no one holds. Names that
// only look like one, and anything that is not a plain file, stay.
void TestOutputFile::leftoversAreRemovedAndNothingElse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<EntryKind>("kind");
    QTest::addColumn<bool>("removed");
    // The one name that counts as a leftover; each later row changes the entry's kind or one part
    // of the name: a suffix after it, a part that is not hexadecimal, uppercase digits, no leading
    // dot.
    const QString leftover = QStringLiteral(".Joined-0123456789abcdef.partial.mp3");
    QTest::newRow("leftover") << leftover << EntryKind::File << true;
    QTest::newRow("link named as one") << leftover << EntryKind::Link << false;
    QTest::newRow("folder named as one") << leftover << EntryKind::Folder << false;
    QTest::newRow("FIFO named as one") << leftover << EntryKind::Fifo << false;
    QTest::newRow("a text beside one") << leftover + QStringLiteral(".txt") << EntryKind::File << false;
    QTest::newRow("not a number") << QStringLiteral(".Joined-x.partial.mp3") << EntryKind::File << false;
    QTest::newRow("not made here")
        << QStringLiteral(".Joined-0123456789ABCDEF.partial.mp3") << EntryKind::File << false;
    QTest::newRow("not hidden") << leftover.mid(1) << EntryKind::File << false;
    QTest::newRow("a result") << QStringLiteral("Joined.mp3") << EntryKind::File << false;
    QTest::newRow("other hidden file") << QStringLiteral(".Joined.mp3") << EntryKind::File << false;
}

void TestOutputFile::leftoversAreRemovedAndNothingElse()
{
    QFETCH(QString, name);
    QFETCH(EntryKind, kind);
    QFETCH(bool, removed);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("target.mp3"));
    // The link row points at target; its content is checked at the end to show that nothing was
    // removed through the link.
    writeFile(target, "elsewhere");
    const QString entry = folder.filePath(name);
    switch (kind) {
    case EntryKind::File: writeFile(entry, "partial"); break;
    case EntryKind::Link: QVERIFY(QFile::link(target, entry)); break;
    case EntryKind::Folder: QVERIFY(QDir().mkdir(entry)); break;
    // mkfifo makes a named pipe; 0 means success.
    case EntryKind::Fifo: QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0); break;
    }
    OutputFile::removeLeftovers(folder.path());
    // exists() follows a link to its target, so isSymLink() keeps the check about the entry
    // itself.
    QCOMPARE(QFileInfo(entry).exists() || QFileInfo(entry).isSymLink(), !removed);
    QCOMPARE(readFile(target), QByteArray("elsewhere"));
}

// A killed join's file that the user lists to join is the user's: it stays
// as it was, whatever name the list gives it. Other leftovers still go.
void TestOutputFile::leftoverThatIsAnInputStays_data()
{
    addListedRows();
}

void TestOutputFile::leftoverThatIsAnInputStays()
{
    QFETCH(Listed, listed);
    QTemporaryDir output;
    QTemporaryDir inputs;
    const QString leftover = output.filePath(QStringLiteral(".Joined-0123456789abcdef.partial.mp3"));
    writeFile(leftover, "what a killed join wrote");
    const QString entry = listEntryFor(leftover, listed, inputs.path());
    QVERIFY(!entry.isEmpty());
    // The second argument lists the inputs of the join to come; a leftover reached through any of
    // them stays.
    OutputFile::removeLeftovers(output.path(), {entry});
    // For NotAtAll the leftover is removed, so readFile gives an empty array.
    QCOMPARE(readFile(leftover), listed == Listed::NotAtAll ? QByteArray() : QByteArray("what a killed join wrote"));
    QCOMPARE(QFile::exists(leftover), listed != Listed::NotAtAll);
}

// A file that a running join holds is not whole: a list that names it, or
// a link to it, is told so. Files that no join holds are not.
void TestOutputFile::heldInputIsToldBeingWritten_data()
{
    addListedRows();
}

void TestOutputFile::heldInputIsToldBeingWritten()
{
    QFETCH(Listed, listed);
    QTemporaryDir output;
    QTemporaryDir inputs;
    // running stays alive for the whole test, so it holds its temporary file; the leftover written
    // beside it is held by no one.
    const OutputFile running(output.filePath(QStringLiteral("Joined.mp3")));
    writeFile(running.temporaryPath(), "being written");
    const QString leftover = output.filePath(QStringLiteral(".Joined-0123456789abcdef.partial.mp3"));
    writeFile(leftover, "what a killed join wrote");
    const QString entry = listEntryFor(running.temporaryPath(), listed, inputs.path());
    QVERIFY(!entry.isEmpty());
    const QStringList expected = listed == Listed::NotAtAll ? QStringList() : QStringList{entry};
    // Only the entry that reaches running's file, by path or link, comes back; the unheld leftover
    // never does, and the check leaves running's content alone.
    QCOMPARE(OutputFile::inputsBeingWritten(output.path(), {leftover, entry}), expected);
    QCOMPARE(readFile(running.temporaryPath()), QByteArray("being written"));
}

// sox opens the file by its name and truncates it: the file stays held, so
// that another join in the folder leaves it alone, and is the result.
void TestOutputFile::fileSoxWritesStaysHeld()
{
    QTemporaryDir folder;
    const QString result = folder.filePath(QStringLiteral("Joined.mp3"));
    OutputFile output(result);
    const QStringList tone{QStringLiteral("-n"), QStringLiteral("-C"), QStringLiteral("128"),
                           output.temporaryPath(), QStringLiteral("synth"), QStringLiteral("0.2"),
                           QStringLiteral("sine"), QStringLiteral("440")};
    // sox writes a short tone straight to the temporary path.
    QCOMPARE(testing::runProgram(QStringLiteral("sox"), tone).exitCode, 0);
    const QByteArray written = readFile(output.temporaryPath());
    // More than 1000 bytes shows that sox replaced the empty file with real audio.
    QVERIFY(written.size() > 1000);

    // A second OutputFile for the same result, then a cleanup of the folder: neither temporary
    // file may be removed, even though sox truncated the first one.
    const OutputFile next(result); // a join that starts meanwhile
    OutputFile::removeLeftovers(folder.path());
    QCOMPARE(readFile(output.temporaryPath()), written);
    QVERIFY(QFile::exists(next.temporaryPath()));
    QVERIFY(output.commit());
    QCOMPARE(readFile(result), written);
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
    // The disk is mounted at folder, read-only or writable as the row asks; without a mount the
    // test is skipped.
    const testing::SmallFileSystem disk(folder, 2048,
                                        readOnly ? testing::SmallFileSystem::Access::ReadOnly
                                                 : testing::SmallFileSystem::Access::ReadWrite);
    if (!disk.mounted())
        QSKIP(disk.skipReason().constData());
    if (filled) {
        QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
        // Unbuffered, so each write reaches the disk at once and the loop stops when writes return
        // 0 or -1 on a full disk.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(64 * 1024, 'x')) > 0) {
        }
    }
    const QString problem = OutputFile::diskProblem(folder);
    // The "room" row expects no message; the others check only the start, so the message may go on
    // after it.
    if (said.isEmpty())
        QCOMPARE(problem, QString());
    else
        QVERIFY2(problem.startsWith(said.arg(folder)), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
