#include "filelist/FileList.h"
#include "filelist/FolderTreeAdd.h"

#include "AudioReadings.h"
#include "DecoderRun.h"
#include "JoinFixture.h"

#include <QProcess>
#include <QScopeGuard>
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
// join into the same folder removes that partial file, but never one that
// another running join is writing.
class TestJoinKilled : public QObject, private JoinFixture {
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void nextJoinRemovesOnlyTheKilledJoinsPartialFile();

private:
    // Starts a join in a program of its own that stays in the middle of it,
    // with sox writing its file; soxPid() then names that sox.
    void startHelperJoin(QProcess& helper, const QString& input);
    pid_t soxPid() const { return readFile(soxPidFile()).trimmed().toInt(); }
    QString soxPidFile() const { return path(QStringLiteral("sox.pid")); }
};

void TestJoinKilled::startHelperJoin(QProcess& helper, const QString& input)
{
    QFile::remove(soxPidFile());
    bundleFakeSox("echo partial > \"$output\"; echo $$ > '" + QFile::encodeName(soxPidFile())
                  + "'; exec sleep 30");
    helper.start(QDir(testBinaryDir()).filePath(QStringLiteral("joinkill_helper")),
                 {m_programFolder, outputFolder(), input});
    QTRY_VERIFY_WITH_TIMEOUT(soxPid() > 0, 15000);
}

void TestJoinKilled::nextJoinRemovesOnlyTheKilledJoinsPartialFile()
{
    const QString older = joinedPath();
    QVERIFY(writeFile(older, "an older join"));
    const QString input = tone(QStringLiteral("a.mp3"), {.seconds = 0.3});

    QProcess killed;
    startHelperJoin(killed, input);
    const pid_t killedSox = soxPid();
    QVERIFY(killedSox > 0);
    QSignalSpy ended(&killed, &QProcess::finished);
    killed.kill();
    QVERIFY(ended.wait(5000));
    // The tool ends with the program that started it.
    QTRY_VERIFY_WITH_TIMEOUT(!isAlive(killedSox), 5000);
    const QStringList outputAfterKill = entriesOf(outputFolder());
    QCOMPARE(outputAfterKill.size(), 2);
    const QString leftover = outputAfterKill.first();
    QVERIFY(leftover.startsWith(QLatin1String(".Joined-")));
    QVERIFY(leftover.endsWith(QLatin1String(".partial.mp3")));
    QCOMPARE(readFile(older), QByteArray("an older join"));
    const QStringList tempAfterKill = entriesOf(tempPath());
    QCOMPARE(tempAfterKill.size(), 1);
    QVERIFY(tempAfterKill.first().startsWith(QLatin1String("tessaloop-")));

    QProcess running;
    startHelperJoin(running, input);
    QVERIFY(soxPid() > 0);
    const auto stopRunning = qScopeGuard([&] { running.kill(); running.waitForFinished(); });
    QStringList outputWhileRunning = entriesOf(outputFolder());
    outputWhileRunning.removeOne(leftover);
    QCOMPARE(outputWhileRunning.size(), 2);
    const QString runningPartial = outputWhileRunning.first();

    QVERIFY(QDir(m_programFolder + QStringLiteral("/tools")).removeRecursively()); // the real sox from here on
    m_controls.files = {input};
    join();
    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QVERIFY(qAbs(readAudioInfo(older).seconds - 0.3) <= 0.05);
    QCOMPARE(entriesOf(outputFolder()), (QStringList{runningPartial, QStringLiteral("Joined.mp3")}));
    QCOMPARE(readFile(QDir(outputFolder()).filePath(runningPartial)), QByteArray("partial\n"));
    // The killed join's private folder in the temporary folder is no
    // later join's to remove.
    QVERIFY(entriesOf(tempPath()).contains(tempAfterKill.first()));

    // A later scan of the folder takes the new result, not the partial file.
    FileList list;
    appendFolderTree(list, outputFolder(), QStringLiteral("*.mp3"), m_dialogs);
    QCOMPARE(list.texts(), QStringList{older});
}

QTEST_GUILESS_MAIN(TestJoinKilled)
#include "tst_joinkilled.moc"
