/*
 * Decodes a thousand small MP3 copies in one decoder run whose open-file limit is 64, then checks
 * that each input reports frames and that the reports add up to the run's total. The copies come
 * from one LAME file and, every fiftieth, from a free-format file, which is read through sox.
 */
#include "AudioMakers.h"
#include "DecoderRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

using namespace tessaloop::testing;

namespace {

constexpr int inputCount = 1000;
constexpr rlim_t openFileAllowance = 64;
constexpr int everyFreeFormat = 50; // every 50th input goes through sox

void limitOpenFiles()
{
    // Soft and hard limits are both 64, so the limited process cannot raise its own allowance
    // again.
    const rlimit allowance{openFileAllowance, openFileAllowance};
    ::setrlimit(RLIMIT_NOFILE, &allowance);
}

} // namespace

// A list far longer than the open-file allowance decodes whole: one input
// (and at most one sox) is open at a time, and nothing is left open after it.
class TestDecodeMany : public QObject {
    Q_OBJECT
private slots:
    void thousandInputsUnderSixtyFourOpenFiles();
};

void TestDecodeMany::thousandInputsUnderSixtyFourOpenFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString ordinary = folder.filePath(QStringLiteral("short.mp3"));
    const QString free = folder.filePath(QStringLiteral("free.mp3"));
    QVERIFY(makeAudio(ordinary, QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.05"),
                      {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-f"),
                       QStringLiteral("mp3")}));
    QVERIFY(makeFreeFormatMp3(free, {.seconds = 0.1, .sampleRate = 48000}, 660));
    QStringList paths;
    for (int index = 0; index < inputCount; ++index) {
        // Names are four-digit and zero-padded, so index 7 gives 0007.mp3 and the copies stay in
        // order.
        const QString copy = folder.filePath(QStringLiteral("%1.mp3").arg(index, 4, 10, QLatin1Char('0')));
        // Indices 0, 50, …, 950 take the free-format file, which makes 20 of the 1000.
        QVERIFY(QFile::copy(index % everyFreeFormat == 0 ? free : ordinary, copy));
        paths.append(copy);
    }
    const DecoderRun run = runDecoder(paths, {.arguments = {QStringLiteral("--sox"), QStringLiteral("sox")},
                                              .childSetup = limitOpenFiles});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.reports.size(), inputCount);
    qint64 frames = 0;
    for (const QByteArray& report : run.reports) {
        QVERIFY2(reportedFrames(report) > 0, report.constData());
        frames += reportedFrames(report);
    }
    // The per-input reports must sum to the run's own frame count, so no input's audio is missing
    // or counted twice.
    QCOMPARE(run.frames(), frames);
}

QTEST_GUILESS_MAIN(TestDecodeMany)
#include "tst_decodemany.moc"
