#include "AudioMakers.h"
#include "DecoderRun.h"
#include "JoinFixture.h"
#include "decode/DecodeInput.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tessaloop::testing;
using tessaloop::decode::FailureKind;

namespace {

QByteArrayList linesStarting(const QByteArrayList& lines, const QByteArray& prefix)
{
    QByteArrayList found;
    std::copy_if(lines.cbegin(), lines.cend(), std::back_inserter(found),
                 [&](const QByteArray& line) { return line.startsWith(prefix); });
    return found;
}

// Stands in for sox and leaves a mark when it is run.
const QByteArray markingSox = "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n";

// Records what the decoding library hands on.
class CountingSink : public tessaloop::decode::AudioSink {
public:
    void write(std::span<const std::int32_t> interleaved) override { samples += qint64(interleaved.size()); }
    void flush() override {}
    qint64 samples = 0;
};

class IgnoredReports : public tessaloop::decode::ReportSink {
public:
    void reportLength(std::int64_t) override {}
    void report(const tessaloop::decode::InputResult&) override {}
};

} // namespace

// An input that cannot be decoded is reported with its kind after the good
// inputs before it, whose audio is all written; the program then stops
// (status 1) without reading further paths. Nothing that is not MPEG audio
// goes to sox, and nothing that names other files makes them read.
class TestDecodeFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void failedInputEndsTheRun_data();
    void failedInputEndsTheRun();
    void badInputIsRefusedWhileEarlierOnesDecode();
    void checkedFileIsTheFileDecoded();
    void checkOnlyTellsEveryRefusalAndDecodesNothing();
    void unreadableInputFails();
    void argumentsOtherThanSoxAreRefused_data();
    void argumentsOtherThanSoxAreRefused();

private:
    QString path(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }
    QString fakeSox() const { return path("sox"); }
    QString makeFixture(const QString& kind);

    QTemporaryDir m_folder;
};

void TestDecodeFailures::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(makeAudio(path("good.mp3"), QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.4"),
                      {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-f"),
                       QStringLiteral("mp3")}));
    QVERIFY(makeAudio(path("good.flac"), QStringLiteral("sine=frequency=660:sample_rate=48000:duration=0.3"),
                      {QStringLiteral("-f"), QStringLiteral("flac")}));
    // Decoded, more than the pipe to the encoder holds.
    QVERIFY(makeAudio(path("long.mp3"), QStringLiteral("sine=frequency=330:sample_rate=44100:duration=6"),
                      {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-f"),
                       QStringLiteral("mp3")}));
    QVERIFY(writeScript(fakeSox(), markingSox));
}

void TestDecodeFailures::failedInputEndsTheRun_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("missing") << "missing" << QByteArray("fail missing No such file or directory");
    QTest::newRow("below a file") << "missing below a file" << QByteArray("fail missing Not a directory");
    QTest::newRow("folder") << "folder" << QByteArray("fail folder ");
    QTest::newRow("fifo without writer") << "fifo" << QByteArray("fail special ");
    QTest::newRow("device") << "/dev/null" << QByteArray("fail special ");
    QTest::newRow("empty") << "empty" << QByteArray("fail empty ");
    QTest::newRow("text") << "text" << QByteArray("fail noaudio ");
    QTest::newRow("random bytes") << "random" << QByteArray("fail noaudio ");
    QTest::newRow("picture") << "picture" << QByteArray("fail noaudio ");
    QTest::newRow("damaged header") << "damaged" << QByteArray("fail noaudio ");
    QTest::newRow("video only") << "video" << QByteArray("fail noaudio ");
    QTest::newRow("no sample at 48000 Hz") << "one sample" << QByteArray("fail noaudio ");
    QTest::newRow("HLS playlist naming a good file") << "playlist" << QByteArray("fail noaudio ");
    QTest::newRow("ffconcat script naming a good file") << "concat" << QByteArray("fail noaudio ");
}

// Makes the row's bad input in the folder (or names a system file). The
// playlist and the script are ones that the ffmpeg program would follow to
// the good file.
QString TestDecodeFailures::makeFixture(const QString& kind)
{
    const QString file = m_folder.filePath(QStringLiteral("bad-") + kind + QStringLiteral(".mp3"));
    const QByteArray good = QFile::encodeName(path("good.mp3"));
    if (kind.startsWith(QLatin1Char('/')))
        return kind;
    if (kind == QLatin1String("missing"))
        return m_folder.filePath(kind);
    if (kind == QLatin1String("missing below a file"))
        return path("good.mp3") + QStringLiteral("/inside.mp3");
    if (kind == QLatin1String("folder"))
        return QDir(m_folder.path()).mkpath(file) ? file : QString();
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0 ? file : QString();
    if (kind == QLatin1String("random")) {
        QByteArray noise(8000, '\0');
        QRandomGenerator generator(20240613);
        for (char& byte : noise)
            byte = char(generator.bounded(256));
        return writeFile(file, noise) ? file : QString();
    }
    if (kind == QLatin1String("picture")) {
        return makeAudio(file, QStringLiteral("color=c=red:size=32x32"),
                         {QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                          QStringLiteral("image2"), QStringLiteral("-c:v"), QStringLiteral("png")})
            ? file
            : QString();
    }
    if (kind == QLatin1String("video")) {
        return makeAudio(file, QStringLiteral("color=c=blue:size=32x32:duration=0.5"),
                         {QStringLiteral("-c:v"), QStringLiteral("ffv1"), QStringLiteral("-f"),
                          QStringLiteral("matroska")})
            ? file
            : QString();
    }
    QByteArray contents;
    if (kind == QLatin1String("text"))
        contents = "These are the notes for the joined tracks.\nNothing here is audio.\n";
    else if (kind == QLatin1String("damaged"))
        contents = QByteArray("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20) + QByteArray(16, '\xff')
            + QByteArray("data\x00\x10\x00\x00", 8) + QByteArray(4096, '\x11');
    else if (kind == QLatin1String("one sample")) // one 16-bit mono sample at 192000 Hz
        contents = QByteArray("RIFF\x26\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00", 24)
            + QByteArray("\x00\xEE\x02\x00\x00\xDC\x05\x00\x02\x00\x10\x00", 12)
            + QByteArray("data\x02\x00\x00\x00\xFF\x3F", 10);
    else if (kind == QLatin1String("playlist"))
        contents = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.4,\n" + good + "\n#EXT-X-ENDLIST\n";
    else if (kind == QLatin1String("concat"))
        contents = "ffconcat version 1.0\nfile 'good.mp3'\n"; // a plain name: ffmpeg's concat deems it safe
    return writeFile(file, contents) ? file : QString();
}

void TestDecodeFailures::failedInputEndsTheRun()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, report);
    const DecoderRun good = runDecoder({path("good.mp3"), path("good.flac")});
    QCOMPARE(good.reports.size(), 2);
    const QString bad = makeFixture(fixture);
    QVERIFY(!bad.isEmpty());
    const DecoderRun run = runDecoder({path("good.mp3"), path("good.flac"), bad, path("good.mp3")},
                                      {.arguments = {QStringLiteral("--sox"), fakeSox()}});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.reports.size(), 3);
    QCOMPARE(run.reports.mid(0, 2), good.reports);
    QVERIFY2(run.reports.at(2).startsWith(report), run.reports.at(2).constData());
    QCOMPARE(run.audio.size(), good.audio.size());
    QVERIFY(run.audio == good.audio);
    QVERIFY2(!QFile::exists(fakeSox() + QStringLiteral(".ran")), "sox was run");
    // Told as soon as it was handed over, unless only its decoding shows it.
    const QByteArrayList refusals = linesStarting(run.details, "refused ");
    QCOMPARE(refusals.size(), report.startsWith("fail noaudio") && fixture == QLatin1String("one sample") ? 0 : 1);
    if (!refusals.isEmpty())
        QVERIFY2(refusals.first().startsWith("refused 2 " + report.mid(5)), refusals.first().constData());
}

// The encoder takes nothing while the first input decodes: the bad input
// after it is told all the same, by its place.
void TestDecodeFailures::badInputIsRefusedWhileEarlierOnesDecode()
{
    const QString bad = makeFixture(QStringLiteral("text"));
    HeldBackDecoder decoder({path("long.mp3"), path("good.mp3"), bad, path("good.mp3")});
    const QByteArray refusal = decoder.waitForLine("refused ");
    QVERIFY2(refusal.startsWith("refused 2 noaudio"), refusal.constData());
    QVERIFY2(linesStarting(decoder.linesSoFar(), "ok ").isEmpty(), "the first input was not held back");
    const DecoderRun run = decoder.finish();
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.reports.size(), 3);
    QVERIFY(run.reports.at(2).startsWith("fail noaudio"));
}

// --check (what "tessaloop --list" asks): every input that a join would
// refuse is told, not only the first, and nothing is decoded.
void TestDecodeFailures::checkOnlyTellsEveryRefusalAndDecodesNothing()
{
    const QString text = makeFixture(QStringLiteral("text"));
    const DecoderRun run = runDecoder({path("good.mp3"), text, path("good.flac"), path("gone.mp3"), path("long.mp3")},
                                      {.arguments = {QStringLiteral("--check")}});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.audio, QByteArray());
    QCOMPARE(linesStarting(run.lines, "refused ").size(), 2);
    QVERIFY2(run.lines.at(0).startsWith("refused 1 noaudio") && run.lines.at(1).startsWith("refused 3 missing"),
             run.lines.join('\n').constData());

    const DecoderRun good = runDecoder({path("good.mp3"), path("good.flac")}, {.arguments = {QStringLiteral("--check")}});
    QCOMPARE(good.exitCode, 0);
    QCOMPARE(good.lines, QByteArrayList());
}

// Files waiting for their turn beyond the few held open are opened again
// then: one replaced meanwhile fails, never joined in its place. One held
// open is decoded as it was checked, whatever its name leads to now. The
// bad last input shows that every one before it was checked. Which of the
// later copies stay open depends on when the decoding takes the first
// input, so all three are replaced: the first one closed ends the run.
void TestDecodeFailures::checkedFileIsTheFileDecoded()
{
    QStringList paths{path("long.mp3")};
    for (int copy = 1; copy <= 6; ++copy) {
        paths.append(m_folder.filePath(QStringLiteral("copy%1.mp3").arg(copy)));
        QVERIFY(QFile::copy(path("good.mp3"), paths.last()));
    }
    paths.append(makeFixture(QStringLiteral("text")));
    HeldBackDecoder decoder(paths);
    QVERIFY(decoder.waitForLine("refused ").startsWith("refused 7 noaudio"));
    const QString heldOpen = paths.at(1);
    for (const QString& replaced : {heldOpen, paths.at(4), paths.at(5), paths.at(6)}) {
        const QString other = replaced + QStringLiteral(".new");
        QVERIFY(QFile::copy(path("good.flac"), other));
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(replaced).constData()), 0);
    }
    const DecoderRun run = decoder.finish();
    QCOMPARE(run.exitCode, 1);
    const DecoderRun good = runDecoder({path("good.mp3")});
    // Four inputs wait open at most: copies 1 to 3 always, copy 4 only when
    // the first input was taken before copy 4 was checked. So copy 4 or 5
    // is the first one opened again, and it ends the run.
    QVERIFY2(run.reports.size() == 5 || run.reports.size() == 6, run.reports.join('\n').constData());
    const qsizetype decodedCopies = run.reports.size() - 2;
    QCOMPARE(run.reports.mid(1, decodedCopies), QByteArrayList(decodedCopies, good.reports.first()));
    QCOMPARE(run.reports.last(), QByteArray("fail changed "));
}

// Runs unprivileged under ctest as well (tests/decode/CMakeLists.txt); it
// uses the library, since that user may not reach the built program.
void TestDecodeFailures::unreadableInputFails()
{
    const QString locked = path("locked.mp3");
    QVERIFY(QFile::copy(path("good.mp3"), locked) || QFile::exists(locked));
    QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
    if (::access(QFile::encodeName(locked).constData(), R_OK) == 0)
        QSKIP("running with rights that ignore file permissions");
    CountingSink sink;
    IgnoredReports reports;
    const auto result = tessaloop::decode::decodeInput(QFile::encodeName(locked).toStdString(), {}, sink, reports,
                                                       tessaloop::decode::PictureWanted::yes);
    QVERIFY(result.failure.has_value());
    QCOMPARE(int(result.failure->kind), int(FailureKind::unreadable));
    QCOMPARE(QString::fromStdString(result.failure->detail), QStringLiteral("Permission denied"));
    QCOMPARE(sink.samples, 0);
}

void TestDecodeFailures::argumentsOtherThanSoxAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--verbose")};
    QTest::newRow("a path") << QStringList{QStringLiteral("good.mp3")};
    QTest::newRow("sox without its path") << QStringList{QStringLiteral("--sox")};
    QTest::newRow("sox twice") << QStringList{QStringLiteral("--sox"), QStringLiteral("sox"),
                                              QStringLiteral("--sox"), QStringLiteral("sox")};
    QTest::newRow("level without its loudness") << QStringList{QStringLiteral("--level")};
    QTest::newRow("level not a number") << QStringList{QStringLiteral("--level"), QStringLiteral("loud")};
    QTest::newRow("level not finite") << QStringList{QStringLiteral("--level"), QStringLiteral("inf")};
}

void TestDecodeFailures::argumentsOtherThanSoxAreRefused()
{
    QFETCH(QStringList, arguments);
    const DecoderRun run = runDecoder({path("good.mp3")}, {.arguments = arguments});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.audio.isEmpty());
    QVERIFY(run.reports.isEmpty());
    QVERIFY(run.details.first().startsWith("tessaloop-decode: "));
}

QTEST_GUILESS_MAIN(TestDecodeFailures)
#include "tst_decodefailures.moc"
