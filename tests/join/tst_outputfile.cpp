#include "join/OutputFile.h"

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

private:
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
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
    QVERIFY(first.temporaryPath() != second.temporaryPath());
    QVERIFY(!QFile::exists(first.temporaryPath())); // the tool creates it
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

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
