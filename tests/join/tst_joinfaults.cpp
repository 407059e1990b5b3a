#include "AudioReadings.h"
#include "JoinFixture.h"
#include "SmallFileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

const QString joinFailed = QStringLiteral("Join fail.");
const QByteArray olderJoin = "an older join";

} // namespace

// Joins that meet bad input or a failing system: each ends in "Join fail."
// with the reason, or is refused before it begins when the fault can be
// seen in advance; either way an older "Joined.mp3" stays as it was, nothing
// else is left behind, and the next join works. The functions that need a
// permission to bite run as an unprivileged user under ctest as well
// (tests/join/CMakeLists.txt).
class TestJoinFaults : public QObject, private JoinFixture {
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void badInputFailsAndNextJoinWorks_data();
    void badInputFailsAndNextJoinWorks();
    void badEntryEndsTheWalkThere_data();
    void badEntryEndsTheWalkThere();
    void unreadableInputFails();
    void readOnlyOutputFolderFails();
    void outputFolderRemovedDuringJoin_data();
    void outputFolderRemovedDuringJoin();
    void soxWithoutMp3NamesThePackage();
    void tooLongNameIsRefusedWithReason();
    void folderTooDeepForThePartialFileIsRefused();
    void playlistIsRefusedAndRunsNothing_data();
    void playlistIsRefusedAndRunsNothing();
    void playlistInsideAnMp3IsNotFollowed_data();
    void playlistInsideAnMp3IsNotFollowed();
    void diskFullFailsAndKeepsOlder_data();
    void diskFullFailsAndKeepsOlder();

private:
    QString badEntry(const QString& kind);
    QString olderResult();
    void verifyFailedAndKept(const QString& older);
    void verifyRefusedBeforeTheWalk(const QString& older, const QString& says);
    void verifyNextJoinWorks();
};

QString TestJoinFaults::olderResult()
{
    const QString older = joinedPath();
    if (!writeFile(older, olderJoin))
        qWarning("cannot write %s", qPrintable(older));
    return older;
}

void TestJoinFaults::verifyFailedAndKept(const QString& older)
{
    QVERIFY2(m_dialogs.messageTexts().last().startsWith(joinFailed), qPrintable(m_dialogs.messageTexts().last()));
    QCOMPARE(m_dialogs.messages.last().icon, UserDialogs::Icon::Warning);
    QCOMPARE(readFile(older), olderJoin);
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
    verifyPutBack();
}

// One plain box that says what is wrong, before the hourglass, the tools
// and the walk.
void TestJoinFaults::verifyRefusedBeforeTheWalk(const QString& older, const QString& says)
{
    QCOMPARE(m_dialogs.messages.size(), 1);
    const ScriptedDialogs::Message& box = m_dialogs.messages.first();
    QVERIFY2(box.text.contains(says), qPrintable(box.text.left(300)));
    QVERIFY(box.title.isEmpty()); // the application's, no "Application Error"
    QCOMPARE(box.icon, UserDialogs::Icon::Warning);
    QVERIFY(m_controls.busyChanges.isEmpty());
    QVERIFY(m_controls.bar.texts.isEmpty());
    QCOMPARE(entriesOf(tempPath()), QStringList());
    QCOMPARE(readFile(older), olderJoin);
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
    QVERIFY(!m_job->isJoining());
}

// The same job joins a good file afterwards, into the same folder.
void TestJoinFaults::verifyNextJoinWorks()
{
    m_dialogs = ScriptedDialogs();
    m_controls.busyChanges.clear();
    m_controls.bitratePosition = 5;
    m_controls.files = {tone(QStringLiteral("good.mp3"), {.seconds = 0.4})};
    join();
    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QVERIFY(qAbs(readAudioInfo(joinedPath()).seconds - 0.4) <= 0.05);
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
    verifyPutBack();
}

void TestJoinFaults::badInputFailsAndNextJoinWorks_data()
{
    QTest::addColumn<QString>("kind");     // what the bad entry is; see badEntry()
    QTest::addColumn<bool>("first");       // first in the list, else between two good files
    QTest::addColumn<int>("bitratePosition");
    QTest::addColumn<QString>("reason");   // after "Join fail."; %1 the bad entry
    QTest::newRow("deleted after it was added")
        << "gone" << false << 5 << "\"%1\" is gone: it was moved or deleted after it was added to the list.";
    QTest::newRow("empty file") << "empty" << false << 5 << "\"%1\" is empty: it holds no audio.";
    QTest::newRow("text file") << "text" << false << 5 << "\"%1\" holds no audio that can be read";
    QTest::newRow("random bytes") << "random" << false << 5 << "\"%1\" holds no audio that can be read";
    QTest::newRow("a picture") << "picture" << false << 5 << "\"%1\" holds no audio that can be read";
    QTest::newRow("a damaged header") << "damaged" << false << 5 << "\"%1\" holds no audio that can be read";
    QTest::newRow("a folder") << "folder" << false << 5 << "\"%1\" is a folder, not an audio file.";
    QTest::newRow("a pipe") << "fifo" << false << 5 << "\"%1\" is not a regular file";
    const QString noBitrate = QStringLiteral("The bit rate of \"%1\" cannot be read, so \"Same bit rate as input "
                                             "file\" cannot follow it. Please choose a bit rate from the list.");
    QTest::newRow("first not audio, same bit rate") << "text" << true << 0 << noBitrate;
    QTest::newRow("first deleted, same bit rate") << "gone" << true << 0 << noBitrate;
}

// Makes the bad entry of a kind named in badInputFailsAndNextJoinWorks_data.
QString TestJoinFaults::badEntry(const QString& kind)
{
    const QString entry = QDir(inputFolder()).filePath(QStringLiteral("bad %1.mp3").arg(kind));
    if (kind == QLatin1String("gone"))
        return entry;
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(entry) ? entry : QString();
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(entry).constData(), 0600) == 0 ? entry : QString();
    QByteArray content;
    if (kind == QLatin1String("text"))
        content = "These are my notes, not a song.\n";
    else if (kind == QLatin1String("random"))
        for (int i = 0; i < 20000; ++i)
            content.append(char(QRandomGenerator::global()->bounded(256)));
    else if (kind == QLatin1String("picture"))
        content = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAwS2OUAAAAABJRU5ErkJggg==");
    else if (kind == QLatin1String("damaged"))
        content = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x10", 10) + QByteArray(16, 'x') + QByteArray(4000, '\xff');
    return writeFile(entry, content) ? entry : QString();
}

void TestJoinFaults::badInputFailsAndNextJoinWorks()
{
    QFETCH(QString, kind);
    QFETCH(bool, first);
    QFETCH(int, bitratePosition);
    QFETCH(QString, reason);
    const QString entry = badEntry(kind);
    QVERIFY(!entry.isEmpty());
    const QString before = tone(QStringLiteral("before.mp3"), {.seconds = 0.3});
    const QString after = tone(QStringLiteral("after.mp3"), {.seconds = 0.3});
    m_controls.files = first ? QStringList{entry, after} : QStringList{before, entry, after};
    m_controls.bitratePosition = bitratePosition;
    const QString older = olderResult();
    join();
    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString shown = m_dialogs.messageTexts().first();
    QVERIFY2(shown.startsWith(joinFailed + QStringLiteral("\r\n\r\n") + QString(reason).replace(QLatin1String("%1"), entry)),
             qPrintable(shown));
    verifyFailedAndKept(older);
    verifyNextJoinWorks();
}

// A join that cannot succeed says so as soon as the decoder knows it,
// not after a second more for each of the entries after the bad one. The
// decoder has the pause after the bad entry to tell, even while the inputs
// before it wait for an encoder that takes nothing in.
void TestJoinFaults::badEntryEndsTheWalkThere_data()
{
    QTest::addColumn<int>("bad");   // from 1
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bitratePosition");
    QTest::addColumn<bool>("encoderHoldsBack");
    QTest::addColumn<int>("pauseMs"); // after each entry; none, as the command line joins
    QTest::newRow("second of ten") << 2 << 10 << 5 << false << 1000;
    QTest::newRow("first of six, same bit rate") << 1 << 6 << 0 << false << 1000;
    QTest::newRow("third of six, behind long ones") << 3 << 6 << 5 << true << 1000;
    QTest::newRow("third of six, behind long ones, no pause") << 3 << 6 << 5 << true << 0;
}

void TestJoinFaults::badEntryEndsTheWalkThere()
{
    QFETCH(int, bad);
    QFETCH(int, count);
    QFETCH(int, bitratePosition);
    QFETCH(bool, encoderHoldsBack);
    QFETCH(int, pauseMs);
    // Six seconds decode to more than the pipe to the encoder holds; an
    // encoder that never reads would keep a join that waits for the tools
    // to end from ending at all.
    const QString good = tone(QStringLiteral("good.mp3"), {.seconds = encoderHoldsBack ? 6.0 : 0.3});
    if (encoderHoldsBack)
        bundleFakeTool(QStringLiteral("sox"), "#!/bin/sh\nexec sleep 600\n");
    m_job->setEntryPause(std::chrono::milliseconds(pauseMs));
    const QString badOne = badEntry(QStringLiteral("text"));
    for (int entry = 1; entry <= count; ++entry)
        m_controls.files << (entry == bad ? badOne : good);
    m_controls.bitratePosition = bitratePosition;
    const QString older = olderResult();
    // Far longer than the join takes: only a join that waits for the
    // encoder meets it.
    bool stillWaiting = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        stillWaiting = true;
        m_job->cancel();
    });
    watchdog.start(60000);
    join();
    QVERIFY2(!stillWaiting, "the join waited for an encoder that takes nothing in");

    QCOMPARE(m_dialogs.messages.size(), 1);
    const qsizetype shown = m_controls.bar.texts.filter(QStringLiteral("Processing: ")).size();
    QVERIFY2(shown <= bad + 1 || pauseMs == 0, qPrintable(QStringLiteral("%1 entries shown").arg(shown)));
    QVERIFY(m_controls.bar.values.last() == 0.0);
    QVERIFY2(m_dialogs.messageTexts().last().contains(QStringLiteral("\"%1\"").arg(badOne)),
             qPrintable(m_dialogs.messageTexts().last()));
    verifyFailedAndKept(older);
}

void TestJoinFaults::unreadableInputFails()
{
    const QString entry = tone(QStringLiteral("locked.mp3"), {.seconds = 0.3});
    QVERIFY(QFile::setPermissions(entry, QFile::WriteOwner));
    if (QFileInfo(entry).isReadable())
        QSKIP("running with rights that ignore file permissions");
    m_controls.files = {entry};
    const QString older = olderResult();
    join();
    QCOMPARE(m_dialogs.messages.size(), 1);
    QVERIFY2(m_dialogs.messageTexts().first().contains(
                 QStringLiteral("\"%1\" cannot be opened: you may not have permission to read it.").arg(entry)),
             qPrintable(m_dialogs.messageTexts().first()));
    verifyFailedAndKept(older);
    verifyNextJoinWorks();
}

// A folder that takes no new file is found by trying, before the walk.
void TestJoinFaults::readOnlyOutputFolderFails()
{
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3})};
    const QString older = olderResult();
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(outputFolder(), QFile::ReadOwner | QFile::ExeOwner));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(outputFolder(), writable); });
    if (QFileInfo(outputFolder()).isWritable() && ::access(qPrintable(outputFolder()), W_OK) == 0)
        QSKIP("running with rights that ignore folder permissions");
    join();
    verifyRefusedBeforeTheWalk(older, QStringLiteral("Cannot write to the folder \"%1\": ").arg(outputFolder()));
    QFile::setPermissions(outputFolder(), writable);
    verifyNextJoinWorks();
}

void TestJoinFaults::outputFolderRemovedDuringJoin_data()
{
    QTest::addColumn<QByteArray>("fakeSox"); // empty: the real sox
    QTest::newRow("during the entry pause") << QByteArray();
    QTest::newRow("while sox writes")
        << QByteArray("echo partial > \"$output\"; rm -r \"${output%/*}\"; exit 0");
}

void TestJoinFaults::outputFolderRemovedDuringJoin()
{
    QFETCH(QByteArray, fakeSox);
    if (fakeSox.isEmpty()) {
        m_controls.bar.onChange = [this] {
            if (m_controls.bar.text().startsWith(QLatin1String("Processing: ")))
                QTimer::singleShot(0, [this] { QDir(outputFolder()).removeRecursively(); });
        };
    } else {
        bundleFakeSox(fakeSox);
    }
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3})};
    olderResult();
    join();
    QCOMPARE(m_dialogs.messages.size(), 1);
    QVERIFY(m_dialogs.messageTexts().first().startsWith(joinFailed + QStringLiteral("\r\n\r\n")));
    QVERIFY(!QFileInfo::exists(outputFolder()));
    verifyPutBack();
}

// Debian's sox reads and writes MP3 only with libsox-fmt-mp3 installed.
void TestJoinFaults::soxWithoutMp3NamesThePackage()
{
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                        QDir(bin).filePath(QStringLiteral("ffmpeg"))));
    QVERIFY(writeScript(QDir(bin).filePath(QStringLiteral("sox")),
                        "#!/bin/sh\n"
                        "if [ \"$1\" = -h ]; then echo 'AUDIO FILE FORMATS: aiff flac wav'; exit 0; fi\n"
                        "echo \"sox FAIL formats: no handler for file extension \\`mp3'\" >&2\n"
                        "exit 2\n"));
    const QString entry = tone(QStringLiteral("a.mp3"), {.seconds = 0.3});
    qputenv("PATH", QFile::encodeName(bin));
    m_controls.files = {entry};
    const QString older = olderResult();
    join();

    QCOMPARE(m_dialogs.messages.size(), 2);
    const QString report = m_dialogs.messages.first().text;
    QVERIFY2(report.contains(QStringLiteral("install the Debian package libsox-fmt-mp3")), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("Form1.PushButton2_Click at line 110\r\r")));
    verifyFailedAndKept(older);
}

// A path longer than the system opens cannot be read; the join says so
// before it begins instead of failing without a word.
void TestJoinFaults::tooLongNameIsRefusedWithReason()
{
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3}),
                        QStringLiteral("/") + QString(5000, QLatin1Char('n')) + QStringLiteral(".mp3")};
    const QString older = olderResult();
    join();
    verifyRefusedBeforeTheWalk(older, QStringLiteral("/nnnnn"));
    const QString said = m_dialogs.messages.first().text;
    QVERIFY2(said.contains(QStringLiteral("\" is too long for this system to open.")), qPrintable(said));
    QVERIFY(said.size() < 500);
}

// Joined.mp3 fits in a folder whose path leaves 30 bytes of the system's
// 4096, the hidden file the join writes first does not: the folder is
// refused as one that cannot be written, before the walk.
void TestJoinFaults::folderTooDeepForThePartialFileIsRefused()
{
    constexpr qsizetype deepFolderLength = 4066;
    QString deep = outputFolder();
    while (deep.size() < deepFolderLength)
        deep += QLatin1Char('/') + QString(std::min<qsizetype>(200, deepFolderLength - deep.size() - 1), QLatin1Char('d'));
    QVERIFY(QDir().mkpath(deep));
    m_controls.outputFolder = deep;
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3})};
    const QString older = QDir(deep).filePath(QStringLiteral("Joined.mp3"));
    QVERIFY(writeFile(older, olderJoin));
    join();

    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString said = m_dialogs.messages.first().text;
    QVERIFY2(said.startsWith(QStringLiteral("Cannot write to the folder \"%1\": ").arg(deep)), qPrintable(said.right(200)));
    QVERIFY2(said.contains(QStringLiteral("Please save the result to a folder you can write to.")), qPrintable(said.right(200)));
    QVERIFY(m_controls.bar.texts.isEmpty());
    QCOMPARE(readFile(older), olderJoin);
    QCOMPARE(entriesOf(deep), QStringList{QStringLiteral("Joined.mp3")});
}

void TestJoinFaults::playlistIsRefusedAndRunsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("first"); // first in the list: the bit rate probe reads it
    QTest::newRow("after a tone") << QStringLiteral("list.m3u") << false;
    QTest::newRow("first, upper case") << QStringLiteral("LIST.M3U") << true;
    QTest::newRow("before a query mark") << QStringLiteral("list.m3u?1") << false;
}

// sox would play a playlist's tone entry, then fetch its web address entry
// through a shell, running the command hidden in it.
void TestJoinFaults::playlistIsRefusedAndRunsNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, first);
    const QString work = path(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    const QString playedTone = tone(QStringLiteral("played.mp3"), {.seconds = 0.3});
    const QString playlist = QDir(inputFolder()).filePath(name);
    const QByteArray marker = QFile::encodeName(path(QStringLiteral("pwned")));
    QVERIFY(writeFile(playlist, QFile::encodeName(playedTone) + "\nhttp://x/\"; touch pwned; touch "
                                    + marker + "; echo \"\n"));
    const QString other = tone(QStringLiteral("a.mp3"), {.seconds = 0.3});
    m_controls.files = first ? QStringList{playlist, other} : QStringList{other, playlist};
    m_controls.bitratePosition = 0;
    const QString older = olderResult();
    const QString savedCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    join();
    QDir::setCurrent(savedCurrent);

    QDirIterator everything(m_root->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
    while (everything.hasNext()) {
        everything.next();
        QVERIFY2(everything.fileName() != QLatin1String("pwned"), qPrintable(everything.filePath()));
    }
    QVERIFY(!QFile::exists(QDir(savedCurrent).filePath(QStringLiteral("pwned"))));
    verifyRefusedBeforeTheWalk(older, QLatin1Char('"') + playlist
                                          + QStringLiteral("\" is a playlist, not an audio file. Remove it from "
                                                           "the list"));
}

void TestJoinFaults::playlistInsideAnMp3IsNotFollowed_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bitratePosition");
    QTest::newRow("HLS playlist") << hlsPlaylistOf(QStringLiteral("other.mp3")) << 5;
    QTest::newRow("HLS playlist, same bit rate") << hlsPlaylistOf(QStringLiteral("other.mp3")) << 0;
    QTest::newRow("ffconcat script") << ffconcatScriptOf(QStringLiteral("other.mp3")) << 5;
}

// A list of other files inside a file named .mp3 is no audio: the file it
// names (someone else's, say) never reaches the result.
void TestJoinFaults::playlistInsideAnMp3IsNotFollowed()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bitratePosition);
    tone(QStringLiteral("other.mp3"), {.seconds = 2});
    const QString list = QDir(inputFolder()).filePath(QStringLiteral("list.mp3"));
    QVERIFY(writeFile(list, content));
    m_controls.files = {list};
    m_controls.bitratePosition = bitratePosition;
    const QString older = olderResult();
    join();
    QCOMPARE(m_dialogs.messages.size(), 1);
    QVERIFY2(m_dialogs.messageTexts().first().startsWith(joinFailed + QStringLiteral("\r\n\r\n")),
             qPrintable(m_dialogs.messageTexts().first()));
    verifyFailedAndKept(older);
}

void TestJoinFaults::diskFullFailsAndKeepsOlder_data()
{
    QTest::addColumn<int>("pagesShort"); // of what the result needs, in pages of 4 KiB
    QTest::addColumn<bool>("progressFollowed"); // as --join does: sox then says no FAIL
    QTest::addColumn<bool>("withOlder");        // an older Joined.mp3 in the folder
    QTest::newRow("at the very end, after the last input") << 2 << false << true;
    QTest::newRow("half way") << -2 << false << true; // half the pages
    QTest::newRow("half way, progress followed") << -2 << true << true;
    QTest::newRow("half way, no older result") << -2 << false << false;
    QTest::newRow("half way, progress followed, no older result") << -2 << true << false;
}

// sox ends with exit code 0 when it cannot write the audio, even after every
// input was read, and removes what it wrote: the join must still fail, say
// that the disk is full in the system's words (and not name the hidden file
// it wrote), and keep the older result; every time.
void TestJoinFaults::diskFullFailsAndKeepsOlder()
{
    QFETCH(int, pagesShort);
    QFETCH(bool, progressFollowed);
    QFETCH(bool, withOlder);
    m_job->setEntryPause(std::chrono::milliseconds(0));
    if (progressFollowed)
        QObject::connect(m_job.get(), &JoinJob::progress, [](const JoinProgress&) {});
    m_controls.files = {tone(QStringLiteral("long.mp3"), {.seconds = 20}), tone(QStringLiteral("more.mp3"), {.seconds = 5})};
    join();
    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    const qint64 pages = (QFileInfo(joinedPath()).size() + 4095) / 4096;
    QVERIFY(QFile::remove(joinedPath()));

    // One page for the older result, and less than the new one needs.
    const QString small = path(QStringLiteral("small"));
    const SmallFileSystem disk(small, 4 * (1 + pages - (pagesShort > 0 ? pagesShort : pages / -pagesShort)));
    if (!disk.mounted())
        QSKIP(disk.skipReason().constData());
    m_controls.outputFolder = small;
    const QString older = QDir(small).filePath(QStringLiteral("Joined.mp3"));
    if (withOlder)
        QVERIFY(writeFile(older, olderJoin));
    const QString said = QStringLiteral("The disk that holds \"%1\" is full (").arg(small);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        m_dialogs = ScriptedDialogs();
        m_controls.busyChanges.clear();
        join();
        QCOMPARE(m_dialogs.messages.size(), 1);
        const QString shown = m_dialogs.messageTexts().first();
        QVERIFY2(shown.startsWith(joinFailed + QStringLiteral("\r\n\r\n") + said), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("[No space left on device]")), qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1String(".partial")), qPrintable(shown));
        QCOMPARE(readFile(older), withOlder ? olderJoin : QByteArray());
        QCOMPARE(entriesOf(small), withOlder ? QStringList{QStringLiteral("Joined.mp3")} : QStringList());
        verifyPutBack();
    }
}

QTEST_GUILESS_MAIN(TestJoinFaults)
#include "tst_joinfaults.moc"
