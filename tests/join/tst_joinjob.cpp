/*
 * Runs JoinJob end to end through JoinFixture. Each test fills m_controls with a file list, an
 * output folder, a bit rate position and options, and may swap sox, ffmpeg or the decoder for a
 * script or narrow PATH. It then calls join() and checks what came back: the messages m_dialogs
 * recorded, the values and texts of the progress bar, the output and temp folders, and any child
 * process left running. init and cleanup call setUp and tearDown around every test.
 */
#include "AudioReadings.h"
#include "JoinFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <signal.h>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// The outcome box texts begin with one of these two strings; a failure adds "\r\n\r\n" and its
// reason.
const QString joinFailed = QStringLiteral("Join fail.");
const QString done = QStringLiteral("Done.");

// An input of a short tone, or of bytes that are no audio.
bool makeInput(const QString& path, bool audio)
{
    // Bytes that are not MP3 give the failing rows an input the decoder must reject.
    return audio ? makeTone(path, {.seconds = 0.3}) : writeFile(path, "this is no MP3 file");
}

} // namespace

// Joins real MP3 files with the real sox and ffmpeg. Every entry costs the
// join's one-second pause, so the lists are short.
class TestJoinJob : public QObject, private JoinFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void threeInputsJoinInListOrder();
    void sameBitRateTakesFirstFileAndItsFolder();
    void mixedFormatsKeepEveryInput();
    void olderResultCanBeAnInput();
    void hostileNamesJoinAndRunNothing();
    void failedJoinKeepsOlderResult_data();
    void failedJoinKeepsOlderResult();
    void emptyListTouchesNothing();
    void missingFolderIsRefused_data();
    void missingFolderIsRefused();
    void secondStartDuringJoinDoesNothing();
    void entryGoneDuringTheWalkIsNeverRead();
    void missingToolIsNamedAndJoinEnds_data();
    void missingToolIsNamedAndJoinEnds();
    void cancelStopsToolsAndLeavesNothing_data();
    void cancelStopsToolsAndLeavesNothing();
    void cancelDuringTheWalkLeavesNothing();
    void decoderThatDiesNamesTheFile();
    void decoderThatCannotRunNamesThePackage_data();
    void decoderThatCannotRunNamesThePackage();
    void outcomeIsToldBeforeItsBoxOpens_data();
    void outcomeIsToldBeforeItsBoxOpens();
};

void TestJoinJob::init()
{
    setUp();
}

void TestJoinJob::cleanup()
{
    tearDown();
}

void TestJoinJob::threeInputsJoinInListOrder()
{
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.5, .frequency = 440}),
                        tone(QStringLiteral("b.mp3"), {.seconds = 1.0, .frequency = 660}),
                        tone(QStringLiteral("c.mp3"), {.seconds = 1.5, .frequency = 880})};
    // The trailing slash must still give exactly one Joined.mp3 inside the folder.
    m_controls.outputFolder = outputFolder() + QStringLiteral("/");
    m_controls.bitratePosition = 4;
    m_controls.bitrateText = QStringLiteral("96 kbps");
    QElapsedTimer clock;
    clock.start();
    join();
    // Each of the three entries costs the walk's one-second pause, so a join under 3000 ms skipped
    // an entry's pause.
    QVERIFY(clock.elapsed() >= 3000);

    QCOMPARE(m_dialogs.messageTexts(), QStringList{done});
    QCOMPARE(m_dialogs.messages.first().icon, UserDialogs::Icon::None);
    QVERIFY(m_dialogs.messages.first().title.isEmpty());
    const QString joined = QDir(outputFolder()).filePath(QStringLiteral("Joined.mp3"));
    const AudioInfo info = readAudioInfo(joined);
    QCOMPARE(info.channels, 2);
    QCOMPARE(info.sampleRate, 48000);
    QCOMPARE(info.kbps, 96);
    // 0.5 + 1.0 + 1.5 = 3.0 s, with room for the frames MP3 adds at the edges.
    QVERIFY2(qAbs(info.seconds - 3.0) <= 0.15, qPrintable(QString::number(info.seconds)));
    // Each checked span lies inside one tone, a in 0–0.5 s, b in 0.5–1.5 s and c in 1.5–3.0 s, so
    // a swapped order would show as a wrong frequency.
    QVERIFY(qAbs(roughFrequency(joined, 0.1, 0.3) - 440) < 10);
    QVERIFY(qAbs(roughFrequency(joined, 0.7, 0.6) - 660) < 10);
    QVERIFY(qAbs(roughFrequency(joined, 1.8, 1.0) - 880) < 10);
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});

    // The first three bar values track the walk: entry k of 3 sets 100 × k / 3, that is 33.3, 66.7
    // and 100.
    const QList<double> walk = m_controls.bar.values.mid(0, 3);
    QCOMPARE(walk.size(), 3);
    QCOMPARE(walk[0], 100.0 / 3);
    QCOMPARE(walk[1], 200.0 / 3);
    QCOMPARE(walk[2], 100.0);
    const QStringList shown = m_controls.bar.texts.filter(QStringLiteral("Processing: "));
    QCOMPARE(shown.mid(0, 3), (QStringList{QStringLiteral("Processing: a.mp3"),
                                           QStringLiteral("Processing: b.mp3"),
                                           QStringLiteral("Processing: c.mp3")}));
    verifyPutBack();
}

void TestJoinJob::sameBitRateTakesFirstFileAndItsFolder()
{
    m_controls.files = {tone(QStringLiteral("first.mp3"), {.seconds = 0.5, .kbps = 64}),
                        tone(QStringLiteral("second.mp3"), {.seconds = 0.5, .kbps = 160})};
    // With option2 chosen the result goes beside the first file, so the chosen output folder must
    // stay empty.
    m_controls.option1 = false;
    m_controls.option2 = true;
    // Position 0 takes its bit rate from the first file, so the result is 64 kbps, not 160.
    m_controls.bitratePosition = 0;
    m_controls.bitrateText = QStringLiteral("Same bit rate as input file");
    join();

    QCOMPARE(m_dialogs.messageTexts(), QStringList{done});
    QCOMPARE(readAudioInfo(QDir(inputFolder()).filePath(QStringLiteral("Joined.mp3"))).kbps, 64);
    QCOMPARE(entriesOf(outputFolder()), QStringList());
    verifyPutBack();
}

// sox alone keeps only the last input here: its sequence mode starts the
// output anew when the rate or the channel count changes.
void TestJoinJob::mixedFormatsKeepEveryInput()
{
    // 44100 Hz, 22050 Hz mono and the default rate mixed: the result is stereo 48000 Hz and lasts
    // 0.6 + 0.8 + 1.0 = 2.4 s, so no input was dropped.
    m_controls.files = {
        tone(QStringLiteral("cd.mp3"), {.seconds = 0.6, .sampleRate = 44100, .frequency = 440}),
        tone(QStringLiteral("mono.mp3"), {.seconds = 0.8, .sampleRate = 22050, .channels = 1, .kbps = 64,
                                          .frequency = 660}),
        tone(QStringLiteral("dat.mp3"), {.seconds = 1.0, .frequency = 880})};
    join();

    QCOMPARE(m_dialogs.messageTexts(), QStringList{done});
    const QString joined = QDir(outputFolder()).filePath(QStringLiteral("Joined.mp3"));
    const AudioInfo info = readAudioInfo(joined);
    QCOMPARE(info.channels, 2);
    QCOMPARE(info.sampleRate, 48000);
    QVERIFY2(qAbs(info.seconds - 2.4) <= 0.15, qPrintable(QString::number(info.seconds)));
    QVERIFY(qAbs(roughFrequency(joined, 0.1, 0.4) - 440) < 10);
    QVERIFY(qAbs(roughFrequency(joined, 0.8, 0.4) - 660) < 10);
    verifyPutBack();
}

void TestJoinJob::olderResultCanBeAnInput()
{
    // The older Joined.mp3 is read as the first input and is also the target, so the result must
    // be 0.5 + 0.7 = 1.2 s and still start with its 440 Hz tone.
    const QString older = tone(QStringLiteral("Joined.mp3"), {.seconds = 0.5, .frequency = 440});
    m_controls.files = {older, tone(QStringLiteral("b.mp3"), {.seconds = 0.7, .frequency = 880})};
    m_controls.outputFolder = inputFolder();
    join();

    QCOMPARE(m_dialogs.messageTexts(), QStringList{done});
    const double seconds = readAudioInfo(older).seconds;
    QVERIFY2(qAbs(seconds - 1.2) <= 0.1, qPrintable(QString::number(seconds)));
    QVERIFY(qAbs(roughFrequency(older, 0.1, 0.3) - 440) < 10);
    // Only the two inputs remain: no hidden work file is left beside the result.
    QCOMPARE(entriesOf(inputFolder()), (QStringList{QStringLiteral("Joined.mp3"), QStringLiteral("b.mp3")}));
    verifyPutBack();
}

void TestJoinJob::hostileNamesJoinAndRunNothing()
{
    // Names with shell quotes, command substitution, a separator, glob and bracket signs, a
    // percent sign, non-ASCII letters and a leading dash must reach the tools as plain paths.
    const QStringList names{
        QStringLiteral("blank name.mp3"),   QStringLiteral("double\"quote.mp3"),
        QStringLiteral("single'quote.mp3"), QStringLiteral("$(touch pwned).mp3"),
        QStringLiteral("x;touch pwned.mp3"), QStringLiteral("y*.mp3"),
        QStringLiteral("[1].mp3"),          QStringLiteral("100%.mp3"),
        QStringLiteral("Ünïcødé ёж.mp3"),   QStringLiteral("-V9.mp3")};
    for (const QString& name : names)
        m_controls.files << tone(name, {.seconds = 0.3});
    // Not in the list: had "y*.mp3" been expanded, its 2 s would show in the length check below.
    tone(QStringLiteral("yes.mp3"), {.seconds = 2.0}); // what "y*.mp3" would also match
    // Relative entries reach the tools as "./name".
    const QString savedCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(inputFolder()));
    // A leading "-" could be read as an option and a leading "|" as a pipe.
    for (const QString& relative : {QStringLiteral("-n.mp3"), QStringLiteral("|touch pwned.mp3")}) {
        QVERIFY(QFile::copy(m_controls.files.first(), relative));
        m_controls.files << relative;
    }
    // The output folder name carries a variable, quotes and an option-like word as well.
    const QString outputFolderName = QStringLiteral("out $HOME;'\" -x");
    QVERIFY(QDir(outputFolder()).mkdir(outputFolderName));
    m_controls.outputFolder = QDir(outputFolder()).filePath(outputFolderName);
    join();
    QDir::setCurrent(savedCurrent);

    QCOMPARE(m_dialogs.messageTexts(), QStringList{done});
    const AudioInfo info =
        readAudioInfo(QDir(m_controls.outputFolder).filePath(QStringLiteral("Joined.mp3")));
    // Twelve entries of 0.3 s give 3.6 s, with 0.05 s of slack per entry, 0.6 s in all.
    const double expected = 0.3 * double(m_controls.files.size());
    QVERIFY2(qAbs(info.seconds - expected) <= 0.05 * m_controls.files.size(),
             qPrintable(QString::number(info.seconds)));
    // A "pwned" file in any of the three folders would mean a name was run as a command.
    for (const QString& folder : {inputFolder(), outputFolder(), savedCurrent})
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("pwned"))));
    verifyPutBack();
}

// Each row fails the join a different way, and every row must leave the older result as it was.
void TestJoinJob::failedJoinKeepsOlderResult_data()
{
    QTest::addColumn<QByteArray>("fakeSox"); // empty: the real sox
    QTest::addColumn<bool>("audioInput");
    QTest::addColumn<bool>("goodFileFirst"); // a file that decodes comes before the input
    QTest::addColumn<QString>("reason");      // what the box says after "Join fail."; %1 the input
    QTest::newRow("input that is no audio")
        << QByteArray() << false << false << QStringLiteral("\"%1\" holds no audio that can be read");
    QTest::newRow("second input is no audio")
        << QByteArray() << false << true << QStringLiteral("\"%1\" holds no audio that can be read");
    QTest::newRow("partial output, exit 1")
        << QByteArray("echo partial > \"$output\"; echo 'sox FAIL: out of luck' >&2; exit 1") << true << false
        << QStringLiteral("sox FAIL: out of luck");
    // Exit 0 with no file written must still fail.
    QTest::newRow("exit 0, nothing written") << QByteArray("exit 0") << true << false
                                             << QStringLiteral("The joined file was not written.");
    // Here sox reports a write error yet exits 0: the error text decides the outcome, not the exit
    // code.
    QTest::newRow("write failed, exit 0")
        << QByteArray("echo partial > \"$output\"; echo \"sox FAIL sox: \\`$output' File write failed\" >&2; exit 0")
        << true << false << QStringLiteral("File write failed");
    // The script kills itself with SIGKILL after writing partial output, so the join must report
    // that sox was stopped.
    QTest::newRow("stopped by a signal")
        << QByteArray("echo partial > \"$output\"; echo 'Sample Encoding: 32-bit Signed Integer PCM' >&2; kill -9 $$")
        << true << false << QStringLiteral("sox was stopped before it had joined all the audio.");
}

void TestJoinJob::failedJoinKeepsOlderResult()
{
    QFETCH(QByteArray, fakeSox);
    QFETCH(bool, audioInput);
    QFETCH(bool, goodFileFirst);
    QFETCH(QString, reason);
    if (!fakeSox.isEmpty())
        bundleFakeSox(fakeSox);
    const QString input = QDir(inputFolder()).filePath(QStringLiteral("input file.mp3"));
    QVERIFY(makeInput(input, audioInput));
    m_controls.files = {input};
    if (goodFileFirst)
        m_controls.files.prepend(tone(QStringLiteral("good.mp3"), {.seconds = 0.3}));
    const QString older = QDir(outputFolder()).filePath(QStringLiteral("Joined.mp3"));
    QVERIFY(writeFile(older, "an older join"));
    join();

    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString shown = m_dialogs.messages.first().text;
    QVERIFY2(shown.startsWith(joinFailed + QStringLiteral("\r\n\r\n")), qPrintable(shown));
    // The input path goes into %1 so the row checks that the box names the file.
    QVERIFY2(shown.contains(QString(reason).replace(QLatin1String("%1"), input)), qPrintable(shown));
    QCOMPARE(m_dialogs.messages.first().icon, UserDialogs::Icon::Warning);
    QCOMPARE(readFile(older), QByteArray("an older join"));
    // Only Joined.mp3 remains, so partial output was cleared away.
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
    verifyPutBack();
}

void TestJoinJob::emptyListTouchesNothing()
{
    join();
    // An empty list is refused with one box before the job turns busy, shows progress or writes to
    // the temp or output folder.
    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("No files added.")});
    QVERIFY(m_controls.busyChanges.isEmpty());
    QVERIFY(m_controls.bar.texts.isEmpty());
    QCOMPARE(entriesOf(tempPath()), QStringList());
    QCOMPARE(entriesOf(outputFolder()), QStringList());
}

void TestJoinJob::missingFolderIsRefused_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("besideFirstFile");
    // The rows give a path that does not exist, an empty folder while option2 puts the result
    // beside the first file, and a path that names a file.
    QTest::newRow("no such folder") << QStringLiteral("/nonexistent/folder") << false;
    QTest::newRow("empty, though unused") << QString() << true;
    QTest::newRow("a file") << QStringLiteral("in/a file.mp3") << false;
}

void TestJoinJob::missingFolderIsRefused()
{
    QFETCH(QString, folder);
    QFETCH(bool, besideFirstFile);
    QVERIFY(writeFile(path(QStringLiteral("in/a file.mp3")), "x"));
    m_controls.files = {path(QStringLiteral("in/a file.mp3"))};
    // "in/" names a path inside the fixture's root; the other values are used as they are.
    m_controls.outputFolder = folder.startsWith(QLatin1String("in/")) ? path(folder) : folder;
    m_controls.option1 = !besideFirstFile;
    m_controls.option2 = besideFirstFile;
    join();
    QCOMPARE(m_dialogs.messageTexts(),
             QStringList{QStringLiteral("Folder does not exist. Please select another folder.")});
    QVERIFY(m_controls.busyChanges.isEmpty());
    QCOMPARE(entriesOf(tempPath()), QStringList());
}

void TestJoinJob::secondStartDuringJoinDoesNothing()
{
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3})};
    bool nestedStarted = false;
    bool joiningDuringJoin = false;
    // Fires once, at the first entry's "Processing" text, while the join waits in its pause.
    m_controls.bar.onChange = [&] {
        if (nestedStarted || !m_controls.bar.text().startsWith(QLatin1String("Processing: ")))
            return;
        nestedStarted = true;
        joiningDuringJoin = m_job->isJoining();
        // Queued with a zero timer, the start runs inside the join's own event loop, as a click
        // would; a single "Done." shows it joined nothing more.
        QTimer::singleShot(0, [&] { m_job->start(); }); // a click during the pause
    };
    join();
    QVERIFY(nestedStarted);
    QVERIFY(joiningDuringJoin);
    QCOMPARE(m_dialogs.messageTexts(), QStringList{done});
    verifyPutBack();
}

// The window refuses list edits while a join runs; should the list shrink
// all the same, the walk reports the entry it cannot find at its statement and
// ends there, in its outcome, its older result kept.
void TestJoinJob::entryGoneDuringTheWalkIsNeverRead()
{
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3}), tone(QStringLiteral("b.mp3"), {.seconds = 0.3}),
                        tone(QStringLiteral("c.mp3"), {.seconds = 0.3})};
    // A 50 ms pause keeps the walk short while still leaving a moment for the list to be cleared.
    m_job->setEntryPause(std::chrono::milliseconds(50));
    m_controls.bar.onChange = [this] {
        if (m_controls.bar.text().startsWith(QLatin1String("Processing: a.mp3")))
            QTimer::singleShot(0, [this] { m_controls.files.clear(); });
    };
    const QString older = QDir(outputFolder()).filePath(QStringLiteral("Joined.mp3"));
    QVERIFY(writeFile(older, "an older join"));
    join();

    // Two boxes: first a report that names the handler and line where the lost entry was met, then
    // the outcome naming entry 2 of 3.
    QCOMPARE(m_dialogs.messages.size(), 2);
    const QString report = m_dialogs.messages.first().text;
    QVERIFY2(report.contains(QStringLiteral("Form1.PushButton2_Click at line 148\r\r")), qPrintable(report));
    QCOMPARE(m_dialogs.messages.last().text,
             QStringLiteral("Join fail.\r\n\r\nThe list changed during the join: file 2 of 3 is no longer in it."));
    QCOMPARE(readFile(older), QByteArray("an older join"));
    verifyPutBack();
}

void TestJoinJob::missingToolIsNamedAndJoinEnds_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("bitratePosition");
    QTest::addColumn<QString>("advice");
    QTest::newRow("sox") << QStringLiteral("ffmpeg") << QStringLiteral("sox") << 5
                         << QStringLiteral("Please install the Debian packages sox and libsox-fmt-mp3.");
    QTest::newRow("ffmpeg, same bit rate") << QStringLiteral("sox") << QStringLiteral("ffmpeg") << 0
                                           << QStringLiteral("Please install the Debian package ffmpeg.");
}

void TestJoinJob::missingToolIsNamedAndJoinEnds()
{
    QFETCH(QString, present);
    QFETCH(QString, missing);
    QFETCH(int, bitratePosition);
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3})};
    m_controls.bitratePosition = bitratePosition;
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::link(QStandardPaths::findExecutable(present), QDir(bin).filePath(present)));
    // PATH holds only a link to the tool present, so the other cannot be found.
    qputenv("PATH", QFile::encodeName(bin));
    join();

    // The first box is a report naming the missing tool, its package and the handler; the outcome
    // repeats the tool and the advice.
    QCOMPARE(m_dialogs.messages.size(), 2);
    const QString report = m_dialogs.messages.first().text;
    QVERIFY(report.contains(QLatin1Char('"') + missing + QLatin1Char('"')));
    QFETCH(QString, advice);
    QVERIFY2(report.contains(advice), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("Form1.PushButton2_Click")));
    const QString outcome = m_dialogs.messages.last().text;
    QVERIFY(outcome.startsWith(joinFailed));
    QVERIFY2(outcome.contains(QLatin1Char('"') + missing + QLatin1Char('"')) && outcome.contains(advice),
             qPrintable(outcome));
    QCOMPARE(entriesOf(outputFolder()), QStringList());
    verifyPutBack();
}

// The processes this test has started and not yet reaped.
QStringList childProcesses()
{
    QStringList children;
    // Linux lists each thread's children in /proc/self/task/<tid>/children, space-separated, so
    // every thread's file is read and the lists added up.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        children += QString::fromLatin1(readFile(tasks.filePath(task + QStringLiteral("/children"))))
                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return children;
}

void TestJoinJob::cancelStopsToolsAndLeavesNothing_data()
{
    QTest::addColumn<QString>("stalledTool"); // the other one is the real tool
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("while sox encodes")
        << QStringLiteral("sox")
        << QByteArray("#!/bin/sh\nfor output; do :; done\ncat > /dev/null\necho partial > \"$output\"\n"
                      "echo $$ > \"$PID_FILE\"; exec sleep 30\n");
    QTest::newRow("while the decoder decodes")
        << QStringLiteral("tessaloop-decode") << QByteArray("#!/bin/sh\necho $$ > \"$PID_FILE\"; exec sleep 30\n");
}

void TestJoinJob::cancelStopsToolsAndLeavesNothing()
{
    QFETCH(QString, stalledTool);
    QFETCH(QByteArray, script);
    const QString pidFile = path(QStringLiteral("tool.pid"));
    qputenv("PID_FILE", QFile::encodeName(pidFile));
    if (stalledTool == QLatin1String("tessaloop-decode")) {
        replaceDecoder(script);
    } else {
        bundleFakeTool(stalledTool, script);
        m_job->setOptions({.jobs = 1}); // the stand-in writes the joined file itself
    }
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3})};
    const QString older = QDir(outputFolder()).filePath(QStringLiteral("Joined.mp3"));
    QVERIFY(writeFile(older, "an older join"));
    QTimer watch;
    // Polls every 50 ms until the stalled tool has written its PID, then cancels while that tool
    // is still asleep.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (readFile(pidFile).isEmpty())
            return;
        watch.stop();
        QVERIFY(m_job->isJoining());
        m_job->cancel(); // as when the window closes
    });
    watch.start(50);
    QElapsedTimer clock;
    clock.start();
    join();
    qunsetenv("PID_FILE");

    // Far below the 30 s sleep: the cancel ended the tool instead of waiting for it.
    QVERIFY(clock.elapsed() < 10000);
    const pid_t pid = readFile(pidFile).trimmed().toInt();
    QVERIFY(pid > 0);
    // kill with signal 0 only checks that the process exists; it sends nothing.
    QVERIFY(::kill(pid, 0) != 0); // the stalled tool is gone
    QCOMPARE(childProcesses(), QStringList()); // and so is the other
    // A cancelled join shows no box and leaves neither partial output nor temp files.
    QVERIFY(m_dialogs.messages.isEmpty());
    QCOMPARE(readFile(older), QByteArray("an older join"));
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
    QCOMPARE(entriesOf(tempPath()), QStringList());
}

// The tools work during the walk's pauses: a cancel there ends them too.
void TestJoinJob::cancelDuringTheWalkLeavesNothing()
{
    // The 20 s first file keeps the tools busy when b's entry is shown, so the cancel meets them
    // mid-work.
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 20}), tone(QStringLiteral("b.mp3"), {.seconds = 0.3})};
    const QString older = QDir(outputFolder()).filePath(QStringLiteral("Joined.mp3"));
    QVERIFY(writeFile(older, "an older join"));
    bool cancelled = false;
    m_controls.bar.onChange = [&] {
        if (cancelled || !m_controls.bar.text().startsWith(QLatin1String("Processing: b.mp3")))
            return;
        cancelled = true;
        // Queued, so the cancel runs from the event loop and not inside the bar's change handler.
        QTimer::singleShot(0, [this] {
            QVERIFY(!childProcesses().isEmpty()); // the tools run during the walk
            m_job->cancel();
        });
    };
    join();

    QVERIFY(cancelled);
    QCOMPARE(childProcesses(), QStringList());
    QVERIFY(m_dialogs.messages.isEmpty());
    QCOMPARE(readFile(older), QByteArray("an older join"));
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
    QCOMPARE(entriesOf(tempPath()), QStringList());
}

// A decoder that crashes on a hostile file takes only the join down: it
// fails naming the file in hand, the older result stays, nothing runs on.
void TestJoinJob::decoderThatDiesNamesTheFile()
{
    replaceDecoder("#!/bin/bash\n"
                   "IFS= read -r -d '' first\n"
                   "head -c 384000 /dev/zero\n"
                   "echo 'ok 48000' >&2\n"
                   "IFS= read -r -d '' second\n"
                   "kill -SEGV $$\n");
    const QString hostile = tone(QStringLiteral("hostile.mp3"), {.seconds = 0.3});
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3}), hostile,
                        tone(QStringLiteral("c.mp3"), {.seconds = 0.3})};
    const QString older = QDir(outputFolder()).filePath(QStringLiteral("Joined.mp3"));
    QVERIFY(writeFile(older, "an older join"));
    join();

    // The second entry, the one being read when the decoder died, is the file the message must
    // name.
    QCOMPARE(m_dialogs.messageTexts(),
             QStringList{joinFailed + QStringLiteral("\r\n\r\nThe decoder stopped while it read \"%1\" (it crashed "
                                                     "or was killed).")
                                          .arg(hostile)});
    QCOMPARE(childProcesses(), QStringList());
    QCOMPARE(readFile(older), QByteArray("an older join"));
    QCOMPARE(entriesOf(outputFolder()), QStringList{QStringLiteral("Joined.mp3")});
    verifyPutBack();
}

void TestJoinJob::decoderThatCannotRunNamesThePackage_data()
{
    QTest::addColumn<QByteArray>("decoder"); // null: none at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray()
                             << QStringLiteral("The program \"tessaloop-decode\", which decodes the files, was not "
                                               "found beside Tessaloop. Please reinstall the Debian package tessaloop.");
    // The script's interpreter does not exist, so the decoder is there but cannot start.
    QTest::newRow("cannot start") << QByteArray("#!/nonexistent/interpreter\n")
                                  << QStringLiteral("The program \"tessaloop-decode\" could not be started (");
}

void TestJoinJob::decoderThatCannotRunNamesThePackage()
{
    QFETCH(QByteArray, decoder);
    QFETCH(QString, reason);
    // QByteArray() is null, unlike an empty literal, so only the "missing" row removes the
    // decoder.
    if (decoder.isNull())
        QVERIFY(QFile::remove(QDir(m_programFolder).filePath(QStringLiteral("tessaloop-decode"))));
    else
        replaceDecoder(decoder);
    m_controls.files = {tone(QStringLiteral("a.mp3"), {.seconds = 0.3})};
    join();

    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString shown = m_dialogs.messageTexts().first();
    QVERIFY2(shown.startsWith(joinFailed + QStringLiteral("\r\n\r\n") + reason), qPrintable(shown));
    // Both rows end with the advice to reinstall the package.
    QVERIFY2(shown.endsWith(QStringLiteral("Please reinstall the Debian package tessaloop.")), qPrintable(shown));
    QCOMPARE(entriesOf(outputFolder()), QStringList());
    verifyPutBack();
}

void TestJoinJob::outcomeIsToldBeforeItsBoxOpens_data()
{
    QTest::addColumn<bool>("audioInput");
    QTest::addColumn<QString>("textStart");
    QTest::newRow("joined") << true << done;
    QTest::newRow("failed") << false << joinFailed + QStringLiteral("\r\n\r\n");
}

// The window tells the desktop of the outcome while its box is still to
// open: the told text is the box's, and it comes first.
void TestJoinJob::outcomeIsToldBeforeItsBoxOpens()
{
    QFETCH(bool, audioInput);
    QFETCH(QString, textStart);
    const QString input = QDir(inputFolder()).filePath(QStringLiteral("input.mp3"));
    QVERIFY(makeInput(input, audioInput));
    m_controls.files = {input};
    m_job->setEntryPause(std::chrono::milliseconds(50));
    QStringList told;
    // Records every text sent through outcomeReached, in order.
    connect(m_job.get(), &JoinJob::outcomeReached, this, [&](const QString& text) { told.append(text); });
    QStringList toldWhenTheBoxOpened;
    // Copies what was sent so far at the moment the box opens, to check the text went out before
    // the box.
    m_dialogs.onMessage = [&](const ScriptedDialogs::Message&) { toldWhenTheBoxOpened = told; };
    join();

    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString shown = m_dialogs.messages.first().text;
    QVERIFY2(shown.startsWith(textStart), qPrintable(shown));
    // Exactly one text was sent before the box opened, and it was the box's own text.
    QCOMPARE(toldWhenTheBoxOpened, QStringList{shown});
    QCOMPARE(told, QStringList{shown});
}

QTEST_GUILESS_MAIN(TestJoinJob)
#include "tst_joinjob.moc"
