#include "cli/HeadlessJoin.h"
#include "join/JoinJob.h"

#include "AudioMakers.h"
#include "AudioReadings.h"
#include "CapturedStream.h"
#include "DecoderRun.h"
#include "JoinFixture.h"
#include "TerminalStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// Where a SIGTERM reaches a join in its last steps: sent by the encoder as
// it ends, raised at each step that the join tells, or once it has told its
// outcome.
enum class SignalAt { EncoderEnd, Finishing, Flushing, Renaming, InPlace, OutcomeTold };

bool isAt(SignalAt at, LastStep step)
{
    switch (step) {
    case LastStep::Finishing:
        return at == SignalAt::Finishing;
    case LastStep::Flushing:
        return at == SignalAt::Flushing;
    case LastStep::Renaming:
        return at == SignalAt::Renaming;
    case LastStep::InPlace:
        return at == SignalAt::InPlace;
    }
    return false;
}

} // namespace


// "tessaloop --join" with the real sox and ffmpeg, through the same engine
// as the window, without its pauses.
class TestHeadlessJoin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void foldersInNameOrderAndMixedFormats();
    void sameBitRateBesideFirstFile();
    void failureLeavesOlderResultAndSaysWhy_data();
    void failureLeavesOlderResultAndSaysWhy();
    void rerunDoesNotTakeInItsOwnResult_data();
    void rerunDoesNotTakeInItsOwnResult();
    void terminalGetsNoControlCharactersFromNames();
    void quietTellsOnlyTheResultOrTheFailure();
    void lateSignalStopsTheJoinOnlyBeforeTheRename_data();
    void lateSignalStopsTheJoinOnlyBeforeTheRename();
    void pathThatCannotBePrintedFailsButKeepsTheFile();

private:
    QString path(const QString& relative) const { return m_root->filePath(relative); }
    // A quiet join of one file from the album into out/.
    CommandLineOptions quietJoinOf(const QString& file) const
    {
        CommandLineOptions options;
        options.mode = CommandLineMode::Join;
        options.quiet = true;
        options.entries = {path(QStringLiteral("album/") + file)};
        options.outputFolder = path(QStringLiteral("out"));
        return options;
    }
    int join(const CommandLineOptions& options)
    {
        return HeadlessJoin(options, path(QStringLiteral("program")), m_out->stream(), m_err->stream()).run();
    }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<CapturedStream> m_out;
    std::unique_ptr<CapturedStream> m_err;
};

void TestHeadlessJoin::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    for (const char* folder : {"album/Disc 2", "album/.Trash-1000", "out"})
        QVERIFY(QDir().mkpath(path(QLatin1String(folder))));
    QVERIFY(provideDecoder(path(QStringLiteral("program"))));
    m_out = std::make_unique<CapturedStream>();
    m_err = std::make_unique<CapturedStream>();
}

// A folder's names in name order (more of them than the file system keeps
// in that order), its sub-folder after its own files, a hidden folder and
// files that are no MP3 left out, and files of other rates and channels
// joined whole.
void TestHeadlessJoin::foldersInNameOrderAndMixedFormats()
{
    constexpr int tracks = 12;
    QStringList expectedLines;
    for (int track = 1; track <= tracks; ++track) {
        const QString name = QStringLiteral("Track %1.mp3").arg(track);
        QVERIFY(makeTone(path(QStringLiteral("album/") + name), {.seconds = 0.1, .sampleRate = 44100}));
        expectedLines << QStringLiteral("Joining %1/14: %2").arg(track).arg(name);
    }
    QVERIFY(makeTone(path(QStringLiteral("album/Disc 2/mono.mp3")),
                     {.seconds = 0.2, .sampleRate = 22050, .channels = 1}));
    QVERIFY(makeTone(path(QStringLiteral("album/.Trash-1000/old.mp3")), {.seconds = 5}));
    QVERIFY(writeFile(path(QStringLiteral("album/cover.jpg")), "no audio"));
    QVERIFY(makeTone(path(QStringLiteral("last.mp3")), {.seconds = 0.3}));
    expectedLines << QStringLiteral("Joining 13/14: mono.mp3") << QStringLiteral("Joining 14/14: last.mp3");

    CommandLineOptions options;
    options.mode = CommandLineMode::Join;
    options.entries = {path(QStringLiteral("album")), path(QStringLiteral("last.mp3"))};
    options.outputFolder = path(QStringLiteral("out"));
    QCOMPARE(join(options), 0);

    const QString joined = path(QStringLiteral("out/Joined.mp3"));
    QCOMPARE(QString::fromLocal8Bit(m_out->bytes()), joined + QLatin1Char('\n'));
    QCOMPARE(QString::fromLocal8Bit(m_err->bytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedLines);
    const AudioInfo info = readAudioInfo(joined);
    QCOMPARE(info.kbps, 128);
    QVERIFY2(info.seconds >= 1.7 && info.seconds < 1.76, qPrintable(QString::number(info.seconds)));
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Joined.mp3")});
}

void TestHeadlessJoin::sameBitRateBesideFirstFile()
{
    QVERIFY(makeTone(path(QStringLiteral("album/first.mp3")), {.seconds = 0.3, .kbps = 64}));
    QVERIFY(makeTone(path(QStringLiteral("second.mp3")), {.seconds = 0.3, .kbps = 160}));
    CommandLineOptions options;
    options.mode = CommandLineMode::Join;
    options.entries = {path(QStringLiteral("album/first.mp3")), path(QStringLiteral("second.mp3"))};
    options.kbps.reset();
    options.besideFirst = true;
    QCOMPARE(join(options), 0);

    const QString joined = path(QStringLiteral("album/Joined.mp3"));
    QCOMPARE(QString::fromLocal8Bit(m_out->bytes()), joined + QLatin1Char('\n'));
    QCOMPARE(readAudioInfo(joined).kbps, 64);
}

void TestHeadlessJoin::failureLeavesOlderResultAndSaysWhy_data()
{
    QTest::addColumn<QString>("entry");        // under the scratch folder
    QTest::addColumn<QString>("outputFolder"); // under the scratch folder
    QTest::addColumn<QString>("reason");       // in what is printed
    QTest::newRow("input that is no audio")
        << QStringLiteral("album/cover.mp3") << QStringLiteral("out")
        << QStringLiteral("Join fail.\n\n\"%1\" holds no audio that can be read");
    QTest::newRow("folder without MP3 files")
        << QStringLiteral("album/Disc 2") << QStringLiteral("out") << QStringLiteral("No files added.");
    QTest::newRow("output folder that does not exist")
        << QStringLiteral("good.mp3") << QStringLiteral("no such folder")
        << QStringLiteral("Folder does not exist.");
}

void TestHeadlessJoin::failureLeavesOlderResultAndSaysWhy()
{
    QFETCH(QString, entry);
    QFETCH(QString, outputFolder);
    QFETCH(QString, reason);
    QVERIFY(writeFile(path(QStringLiteral("album/cover.mp3")), "no audio"));
    QVERIFY(makeTone(path(QStringLiteral("good.mp3")), {.seconds = 0.2}));
    QVERIFY(writeFile(path(QStringLiteral("out/Joined.mp3")), "an older join"));
    CommandLineOptions options;
    options.mode = CommandLineMode::Join;
    options.entries = {path(entry)};
    options.outputFolder = path(outputFolder);
    QCOMPARE(join(options), 1);

    QCOMPARE(QString::fromLocal8Bit(m_out->bytes()), QString());
    const QString said = QStringLiteral("tessaloop: ") + QString(reason).replace(QLatin1String("%1"), path(entry));
    QVERIFY2(QString::fromLocal8Bit(m_err->bytes()).contains(said), qPrintable(QString::fromLocal8Bit(m_err->bytes())));
    QCOMPARE(readFile(path(QStringLiteral("out/Joined.mp3"))), QByteArray("an older join"));
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Joined.mp3")});
}

void TestHeadlessJoin::rerunDoesNotTakeInItsOwnResult_data()
{
    QTest::addColumn<bool>("besideFirst");
    QTest::newRow("beside the first file") << true;
    QTest::newRow("into the scanned folder") << false;
}

// Joined.mp3 sorts first in the folder: each run must still join the same
// two tracks, not the tracks and the earlier result.
void TestHeadlessJoin::rerunDoesNotTakeInItsOwnResult()
{
    QFETCH(bool, besideFirst);
    for (const char* name : {"album/Track 1.mp3", "album/Track 2.mp3"})
        QVERIFY(makeTone(path(QLatin1String(name)), {.seconds = 0.3}));
    CommandLineOptions options;
    options.mode = CommandLineMode::Join;
    options.entries = {path(QStringLiteral("album"))};
    options.besideFirst = besideFirst;
    options.outputFolder = besideFirst ? QString() : path(QStringLiteral("album"));
    const QString joined = path(QStringLiteral("album/Joined.mp3"));
    for (int run = 1; run <= 3; ++run) {
        QCOMPARE(join(options), 0);
        const double seconds = readAudioInfo(joined).seconds;
        QVERIFY2(seconds >= 0.6 && seconds < 0.66, qPrintable(QStringLiteral("run %1: %2 s").arg(run).arg(seconds)));
    }
}

// A folder's name may carry an escape sequence (here one that retitles the
// terminal). On a terminal the result's path and the progress show it as
// "?"; the progress line's own "clear to the end of the line" is the only
// sequence sent.
void TestHeadlessJoin::terminalGetsNoControlCharactersFromNames()
{
    const QString sequence = QStringLiteral("\x1b]0;pwned\a");
    const QString folder = path(QStringLiteral("out")) + sequence;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeTone(folder + QStringLiteral("/tone") + sequence + QStringLiteral(".mp3"), {.seconds = 0.2}));
    TerminalStream out;
    TerminalStream err;
    if (!out.isOpen() || !err.isOpen())
        QSKIP("no pseudo-terminal can be opened here");
    CommandLineOptions options;
    options.mode = CommandLineMode::Join;
    options.entries = {folder};
    options.outputFolder = folder;
    QCOMPARE(HeadlessJoin(options, path(QStringLiteral("program")), out.stream(), err.stream()).run(), 0);

    const QByteArray printed = out.bytes();
    const QByteArray progress = err.bytes();
    QVERIFY2(printed.contains(QFile::encodeName(path(QStringLiteral("out?]0;pwned?/Joined.mp3")))), printed.constData());
    QVERIFY2(progress.contains(": tone?]0;pwned?.mp3"), progress.constData());
    for (const QByteArray& text : {printed, progress})
        QVERIFY2(!text.contains("\x1b]") && !text.contains('\a'), text.toPercentEncoding().constData());
    QVERIFY(QFileInfo(folder + QStringLiteral("/Joined.mp3")).size() > 0);
}

// --quiet: no progress, on a terminal or not; the path, or the failure.
void TestHeadlessJoin::quietTellsOnlyTheResultOrTheFailure()
{
    QVERIFY(makeTone(path(QStringLiteral("album/one.mp3")), {.seconds = 0.2}));
    QVERIFY(writeFile(path(QStringLiteral("album/two.mp3")), "no audio"));
    TerminalStream err;
    if (!err.isOpen())
        QSKIP("no pseudo-terminal can be opened here");
    CommandLineOptions options = quietJoinOf(QStringLiteral("one.mp3"));
    QCOMPARE(HeadlessJoin(options, path(QStringLiteral("program")), m_out->stream(), err.stream()).run(), 0);
    QCOMPARE(QString::fromLocal8Bit(m_out->bytes()), path(QStringLiteral("out/Joined.mp3\n")));
    QCOMPARE(err.bytes(), QByteArray());

    options.entries.append(path(QStringLiteral("album/two.mp3")));
    QCOMPARE(HeadlessJoin(options, path(QStringLiteral("program")), m_out->stream(), err.stream()).run(), 1);
    QVERIFY2(err.bytes().startsWith("tessaloop: Join fail."), err.bytes().constData());
}

void TestHeadlessJoin::lateSignalStopsTheJoinOnlyBeforeTheRename_data()
{
    QTest::addColumn<SignalAt>("at");
    QTest::addColumn<bool>("tooLate");
    QTest::newRow("as the encoder ends") << SignalAt::EncoderEnd << false;
    QTest::newRow("as the finishing starts") << SignalAt::Finishing << false;
    QTest::newRow("as the file goes to the disk") << SignalAt::Flushing << false;
    QTest::newRow("just before the rename") << SignalAt::Renaming << false;
    QTest::newRow("just after the rename") << SignalAt::InPlace << true;
    QTest::newRow("once the outcome is told") << SignalAt::OutcomeTold << true;
}

// A signal stops the join as long as the new Joined.mp3 is not in place:
// the older one kept, nothing left, the signal's status. Once it is in
// place the join has succeeded and says so, and that the signal came too
// late; no signal goes untold.
void TestHeadlessJoin::lateSignalStopsTheJoinOnlyBeforeTheRename()
{
    QFETCH(SignalAt, at);
    QFETCH(bool, tooLate);
    QVERIFY(makeTone(path(QStringLiteral("album/one.mp3")), {.seconds = 0.3}));
    const QString joined = path(QStringLiteral("out/Joined.mp3"));
    QVERIFY(writeFile(joined, "an older join"));
    if (at == SignalAt::EncoderEnd) {
        const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("program/tools"))));
        QVERIFY(writeScript(path(QStringLiteral("program/tools/sox")),
                            "#!/bin/sh\n'" + QFile::encodeName(sox) + "' \"$@\"\nstatus=$?\n"
                            "kill -TERM $PPID\nexit $status\n"));
    }
    const QString temporary = path(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temporary));
    const QByteArray savedTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary));
    CommandLineOptions options;
    options.mode = CommandLineMode::Join;
    options.quiet = true;
    options.entries = {path(QStringLiteral("album/one.mp3"))};
    options.outputFolder = path(QStringLiteral("out"));
    HeadlessJoin headless(options, path(QStringLiteral("program")), m_out->stream(), m_err->stream());
    int raised = 0;
    const auto raiseWhen = [&](bool here) {
        if (!here)
            return;
        ++raised;
        ::raise(SIGTERM);
    };
    connect(&headless, &HeadlessJoin::jobReady, this, [&](JoinJob* job) {
        connect(job, &JoinJob::lastStepReached, job, [&](LastStep step) { raiseWhen(isAt(at, step)); });
        connect(job, &JoinJob::outcomeReached, job, [&] { raiseWhen(at == SignalAt::OutcomeTold); });
    });
    const int status = headless.run();
    qputenv("TMPDIR", savedTmpDir);

    QCOMPARE(raised, at == SignalAt::EncoderEnd ? 0 : 1);
    QCOMPARE(entriesOf(temporary), QStringList());
    QCOMPARE(entriesOf(path(QStringLiteral("out"))), QStringList{QStringLiteral("Joined.mp3")});
    if (tooLate) {
        QCOMPARE(status, 0);
        QCOMPARE(headless.endingSignal(), 0);
        QCOMPARE(QString::fromLocal8Bit(m_out->bytes()), joined + QLatin1Char('\n'));
        QCOMPARE(m_err->bytes(), QByteArray("tessaloop: Too late to stop: the join had already put the new "
                                            "Joined.mp3 in place.\n"));
        const double seconds = readAudioInfo(joined).seconds;
        QVERIFY2(seconds >= 0.3 && seconds < 0.33, qPrintable(QString::number(seconds)));
    } else {
        QCOMPARE(status, 128 + SIGTERM);
        QCOMPARE(headless.endingSignal(), SIGTERM);
        QCOMPARE(m_out->bytes(), QByteArray());
        QCOMPARE(m_err->bytes(), QByteArray());
        QCOMPARE(readFile(joined), QByteArray("an older join"));
    }
}

// Standard output that takes nothing (a full disk here; closed, or a pipe
// whose reader has gone, alike): the script that waits for the path never
// gets it, so the run fails; the file itself is made and kept, and the
// message says so and where it is.
void TestHeadlessJoin::pathThatCannotBePrintedFailsButKeepsTheFile()
{
    QVERIFY(makeTone(path(QStringLiteral("album/one.mp3")), {.seconds = 0.2}));
    std::unique_ptr<FILE, int (*)(FILE*)> full(std::fopen("/dev/full", "w"), &std::fclose);
    if (!full)
        QSKIP("no /dev/full here");
    QCOMPARE(HeadlessJoin(quietJoinOf(QStringLiteral("one.mp3")), path(QStringLiteral("program")), full.get(),
                          m_err->stream())
                 .run(),
             1);

    const QString joined = path(QStringLiteral("out/Joined.mp3"));
    QCOMPARE(QString::fromLocal8Bit(m_err->bytes()),
             QStringLiteral("tessaloop: The join is done and its file is kept, but its path could not be written to "
                            "standard output (No space left on device): %1\n").arg(joined));
    QVERIFY(readAudioInfo(joined).seconds > 0.15);
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Joined.mp3")});
}

QTEST_GUILESS_MAIN(TestHeadlessJoin)
#include "tst_headlessjoin.moc"
