#include "filelist/FileList.h"
#include "filelist/FolderTreeAdd.h"

#include "JoinFixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>


using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// True while the process runs (a zombie, waiting to be reaped, does not).
bool isAlive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName >= 0 && text.mid(afterName + 2, 1) != "Z";
}

} // namespace

// A program killed in the middle of a join cannot tidy up: its partial
// output (under a name of its own) and its private folder stay. The next
// join into the same folder must not be in their way, and must not take them
// for its own: another running instance could own files of the same kind.
class TestJoinKilled : public QObject, private JoinFixture {
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void nextJoinWorksBesideLeftovers();
};

void TestJoinKilled::nextJoinWorksBesideLeftovers()
{
    const QString pidFile = path(QStringLiteral("sox.pid"));
    bundleFakeSox("echo partial > \"$output\"; echo $$ > '" + QFile::encodeName(pidFile)
                  + "'; exec sleep 30");
    const QString older = joinedPath();
    QVERIFY(writeFile(older, "an older join"));
    const QString input = tone(QStringLiteral("a.mp3"), {.seconds = 0.3});

    QProcess helper;
    helper.start(QDir(testBinaryDir()).filePath(QStringLiteral("joinkill_helper")),
                 {m_programFolder, outputFolder(), input});
    QTRY_VERIFY_WITH_TIMEOUT(!readFile(pidFile).trimmed().isEmpty(), 15000);
    QSignalSpy ended(&helper, &QProcess::finished);
    helper.kill();
    QVERIFY(ended.wait(5000));
    const pid_t soxPid = readFile(pidFile).trimmed().toInt();
    QVERIFY(soxPid > 0);
    // The tool ends with the program that started it.
    QTRY_VERIFY_WITH_TIMEOUT(!isAlive(soxPid), 5000);

    const QStringList outputAfterKill = entriesOf(outputFolder());
    QCOMPARE(outputAfterKill.size(), 2);
    QVERIFY(outputAfterKill.first().startsWith(QLatin1String(".Joined-")));
    QVERIFY(outputAfterKill.first().endsWith(QLatin1String(".partial.mp3")));
    QCOMPARE(readFile(older), QByteArray("an older join"));
    const QStringList tempAfterKill = entriesOf(tempPath());
    QCOMPARE(tempAfterKill.size(), 1);
    QVERIFY(tempAfterKill.first().startsWith(QLatin1String("tessaloop-")));

    QVERIFY(QDir(m_programFolder + QStringLiteral("/tools")).removeRecursively()); // the real sox from here on
    m_controls.files = {input};
    join();
    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QVERIFY(qAbs(readAudioInfo(older).seconds - 0.3) <= 0.05);
    QCOMPARE(entriesOf(outputFolder()), outputAfterKill);
    QCOMPARE(entriesOf(tempPath()), tempAfterKill);

    // A later scan of the folder takes the new result, not the leftover.
    FileList list;
    appendFolderTree(list, outputFolder(), QStringLiteral("*.mp3"), m_dialogs);
    QCOMPARE(list.texts(), QStringList{older});
}

QTEST_GUILESS_MAIN(TestJoinKilled)
#include "tst_joinkilled.moc"
