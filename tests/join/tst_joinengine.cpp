#include "AudioMakers.h"
#include "AudioReadings.h"
#include "JoinFixture.h"
#include "ReferenceDecode.h"

#include "finish/OutputFile.h"

#include <QDirIterator>
#include <QTimer>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

constexpr int outputRate = 48000;
constexpr int oneMillisecond = outputRate / 1000;
// A run of quiet samples this long is a gap in a signal that is never silent.
constexpr int gapSamples = oneMillisecond;
constexpr int quietLevel = 200;

// The first sample of the longest quiet run in samples[from, to), and its length.
std::pair<qsizetype, qsizetype> longestQuietRun(const QList<qint16>& samples, qsizetype from, qsizetype to)
{
    std::pair<qsizetype, qsizetype> longest{from, 0};
    qsizetype runStart = from;
    for (qsizetype i = from; i < to; ++i) {
        if (qAbs(int(samples[i])) >= quietLevel)
            runStart = i + 1;
        else if (i + 1 - runStart > longest.second)
            longest = {runStart, i + 1 - runStart};
    }
    return longest;
}

qint64 bytesUnder(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

// What the system tells of the files that an inotify descriptor watches.
struct FileEvents {
    int opened = 0;
    int written = 0; // closed after writing, changed, or its attributes changed
};

QMap<int, FileEvents> readEvents(int watcher)
{
    QMap<int, FileEvents> events;
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t length = 0;
    while ((length = ::read(watcher, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            FileEvents& file = events[event->wd];
            file.opened += (event->mask & IN_OPEN) ? 1 : 0;
            file.written += (event->mask & (IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB)) ? 1 : 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return events;
}

} // namespace

// The tools' part of a join with the real sox and ffmpeg, measured on the
// audio itself. The one-second pause per entry is cut out.
class TestJoinEngine : public QObject, private JoinFixture {
    Q_OBJECT
private slots:
    void init()
    {
        setUp();
        m_job->setEntryPause(0ms);
    }
    void cleanup() { tearDown(); }
    void jointsAreSeamless();
    void joinedLengthIsTheSumOfTheInputs_data();
    void joinedLengthIsTheSumOfTheInputs();
    void listLongerThanOpenFileAllowanceJoinsWhole();
    void inputsAreOpenedOnceAndOnlyRead();
    void killedJoinsFileInTheListIsJoinedAndKept_data();
    void killedJoinsFileInTheListIsJoinedAndKept();
    void fileARunningJoinWritesIsRefused();
};

// One signal that is never silent (a tone with a slow tremolo), cut at odd
// points into five MP3 files as LAME encodes them, with its delay and
// padding declared in each file's header: joined, the signal must come back
// whole and exact, with no break at a joint and nothing added at either
// end: the joined file declares its own encoder's delay and padding.
void TestJoinEngine::jointsAreSeamless()
{
    constexpr int sourceRate = 44100;
    const QList<int> cuts{0, 19997, 47113, 80021, 104729, 3 * sourceRate};
    for (qsizetype part = 0; part + 1 < cuts.size(); ++part) {
        const QString file = QDir(inputFolder()).filePath(QStringLiteral("part %1.mp3").arg(part + 1));
        QVERIFY(makeMp3(file, QStringLiteral("sine=frequency=440:sample_rate=%1:duration=3,volume=2,"
                                             "tremolo=f=0.7:d=0.5,atrim=start_sample=%2:end_sample=%3,"
                                             "asetpts=PTS-STARTPTS")
                                  .arg(sourceRate)
                                  .arg(cuts[part])
                                  .arg(cuts[part + 1])));
        m_controls.files << file;
    }
    join();
    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});

    const QList<qint16> joined = decodeMono(joinedPath());
    const qsizetype trueLength = 3 * outputRate;
    QVERIFY2(qAbs(joined.size() - trueLength) <= oneMillisecond,
             qPrintable(QStringLiteral("%1 samples, %2 expected").arg(joined.size()).arg(trueLength)));
    const auto [gapStart, gapLength] = longestQuietRun(joined, 0, joined.size());
    QVERIFY2(gapLength < gapSamples,
             qPrintable(QStringLiteral("%1 quiet samples at sample %2").arg(gapLength).arg(gapStart)));
}

void TestJoinEngine::joinedLengthIsTheSumOfTheInputs_data()
{
    QTest::addColumn<QString>("middle"); // what lies between two ordinary MP3 files
    QTest::addColumn<QStringList>("outputOptions"); // for ffmpeg; empty: free format by lame
    QTest::addColumn<int>("sampleRate");
    const auto mp3 = [](int channels, bool lameHeader) {
        QStringList options{QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"),
                            QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("96k")};
        if (!lameHeader)
            options << QStringLiteral("-write_xing") << QStringLiteral("0");
        return options;
    };
    QTest::newRow("MP3 with LAME's header") << "a.mp3" << mp3(2, true) << 44100;
    QTest::newRow("MP3 without a header") << "a.mp3" << mp3(2, false) << 44100;
    QTest::newRow("mono MP3 at 8 kHz") << "a.mp3" << mp3(1, true) << 8000;
    QTest::newRow("WAV at 96 kHz") << "a.wav" << QStringList{QStringLiteral("-ac"), QStringLiteral("2")} << 96000;
    QTest::newRow("FLAC, mono") << "a.flac" << QStringList{QStringLiteral("-ac"), QStringLiteral("1")} << 32000;
    QTest::newRow("free-format MP3, read by SoX") << "a.mp3" << QStringList() << 44100;
}

// The joined file, as FFmpeg plays it, is as long as its inputs together:
// each input as long as FFmpeg plays it alone, the encoder adding nothing.
void TestJoinEngine::joinedLengthIsTheSumOfTheInputs()
{
    QFETCH(QString, middle);
    QFETCH(QStringList, outputOptions);
    QFETCH(int, sampleRate);
    const QString before = tone(QStringLiteral("before.mp3"), {.seconds = 0.7, .sampleRate = 44100});
    const QString after = tone(QStringLiteral("after.mp3"), {.seconds = 0.9, .sampleRate = 22050, .channels = 1});
    const QString odd = QDir(inputFolder()).filePath(middle);
    const QString graph = QStringLiteral("sine=frequency=330:sample_rate=%1:duration=1.3").arg(sampleRate);
    // A free-format file is no file FFmpeg can play: its source is measured.
    QString measured = odd;
    if (outputOptions.isEmpty()) {
        QVERIFY(makeFreeFormatMp3(odd, {.seconds = 1.3, .sampleRate = sampleRate}, 330));
        measured = odd + QStringLiteral(".wav");
        QVERIFY(decodeWithFfmpegProgram(odd).isEmpty());
    } else {
        QVERIFY(makeAudio(odd, graph, outputOptions));
    }
    qint64 expected = 0;
    for (const QString& input : {before, measured, after})
        expected += decodeWithFfmpegProgram(input).size() / 8;
    m_controls.files = {before, odd, after};
    join();

    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    const qint64 joined = decodeWithFfmpegProgram(joinedPath()).size() / 8;
    QVERIFY2(qAbs(joined - expected) <= oneMillisecond,
             qPrintable(QStringLiteral("%1 samples joined, %2 in the inputs").arg(joined).arg(expected)));
}

// Every input is opened on its own, one after the other: a list longer than
// the open-file allowance joins whole, and a mixed list writes no temporary
// copies on the way.
void TestJoinEngine::listLongerThanOpenFileAllowanceJoinsWhole()
{
    constexpr int entries = 1000;
    const QString cd = tone(QStringLiteral("cd.mp3"), {.seconds = 0.1, .sampleRate = 44100});
    const QString mono = tone(QStringLiteral("mono.mp3"), {.seconds = 0.1, .sampleRate = 22050, .channels = 1});
    for (int entry = 0; entry < entries; ++entry)
        m_controls.files << (entry % 2 ? mono : cd);

    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    qint64 mostTemporaryBytes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { mostTemporaryBytes = std::max(mostTemporaryBytes, bytesUnder(tempPath())); });
    watch.start(20);
    join();
    watch.stop();
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    const double seconds = double(decodeMono(joinedPath()).size()) / outputRate;
    QVERIFY2(seconds >= entries * 0.1 && seconds <= entries * 0.1 + 0.06, qPrintable(QString::number(seconds)));
    QVERIFY2(mostTemporaryBytes < 64 * 1024, qPrintable(QString::number(mostTemporaryBytes)));
    verifyPutBack();
}

// Only the decoder reads an input, once, and only reads it: the finishing
// takes the tags from the decoder. Nothing tells watchers of the inputs
// (sync tools, backups, indexers) that they were written.
void TestJoinEngine::inputsAreOpenedOnceAndOnlyRead()
{
    for (const char* name : {"one.mp3", "two.mp3"})
        m_controls.files << tone(QString::fromLatin1(name), {.seconds = 0.3});
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watcher >= 0);
    QList<int> watched;
    for (const QString& file : std::as_const(m_controls.files))
        watched.append(::inotify_add_watch(watcher, QFile::encodeName(file).constData(),
                                           IN_OPEN | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB));
    join();
    const QMap<int, FileEvents> events = readEvents(watcher);
    ::close(watcher);

    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    for (const int file : std::as_const(watched)) {
        QCOMPARE(events.value(file).opened, 1);
        QCOMPARE(events.value(file).written, 0);
    }
}

void TestJoinEngine::killedJoinsFileInTheListIsJoinedAndKept_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("named in the list") << false;
    QTest::newRow("a link to it in the list") << true;
}

// The hidden file that a killed join left in the output folder is the
// user's to join: the clean-up of leftovers leaves it as it was, and its
// audio leads the result.
void TestJoinEngine::killedJoinsFileInTheListIsJoinedAndKept()
{
    QFETCH(bool, throughLink);
    const QString leftover = QDir(outputFolder()).filePath(QStringLiteral(".Joined-0123456789abcdef.partial.mp3"));
    QVERIFY(makeTone(leftover, {.seconds = 0.6, .frequency = 880}));
    const QByteArray before = readFile(leftover);
    QString entry = leftover;
    if (throughLink) {
        entry = QDir(inputFolder()).filePath(QStringLiteral("kept.mp3"));
        QVERIFY(QFile::link(leftover, entry));
    }
    m_controls.files = {entry, tone(QStringLiteral("after.mp3"), {.seconds = 0.6, .frequency = 440})};
    join();

    QCOMPARE(m_dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(readFile(leftover), before);
    const qsizetype joined = decodeMono(joinedPath()).size();
    QVERIFY2(qAbs(joined - qsizetype(1.2 * outputRate)) <= oneMillisecond, qPrintable(QString::number(joined)));
    QVERIFY(qAbs(roughFrequency(joinedPath(), 0.1, 0.4) - 880) < 20);
}

// A file that a running join is still writing is no whole file: the join
// that lists it says so before it starts, and neither joins nor removes it.
void TestJoinEngine::fileARunningJoinWritesIsRefused()
{
    const OutputFile running(joinedPath());
    QVERIFY(makeTone(running.temporaryPath(), {.seconds = 0.3}));
    const QByteArray before = readFile(running.temporaryPath());
    m_controls.files = {tone(QStringLiteral("first.mp3"), {.seconds = 0.3}), running.temporaryPath()};
    join();

    const QStringList said = m_dialogs.messageTexts();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QStringLiteral("a join that is running now is writing it")),
             qPrintable(said.first()));
    QCOMPARE(readFile(running.temporaryPath()), before);
    QVERIFY(!QFile::exists(joinedPath()));
}

QTEST_GUILESS_MAIN(TestJoinEngine)
#include "tst_joinengine.moc"
