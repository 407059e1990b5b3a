/*
 * Checks the sox command line that encoderArguments builds, the seconds that secondsReadSoFar
 * reads from what sox -S writes to its error stream, and the message that encoderFailure makes of
 * a finished sox run. The argument cases compare whole lists. The progress cases feed
 * secondsReadSoFar the progress text, and the failure cases build a ToolResult by hand, so sox
 * itself is never run. withoutProgressLines, which strips the carriage-return progress lines from
 * the error text, is used to build one failure row and is checked on its own as well.
 */
#include "tools/encode/SoxEncoding.h"

#include <QtTest>

using namespace tessaloop;

class TestSoxEncoding : public QObject {
    Q_OBJECT
private slots:
    void encodesIntoAFileOrOntoStandardOutput_data();
    void encodesIntoAFileOrOntoStandardOutput();
    void readsTheSecondsReadSoFar_data();
    void readsTheSecondsReadSoFar();
    void failureInSoxsOwnWords_data();
    void failureInSoxsOwnWords();
};

namespace {

// This is the input half of every command: raw 32-bit little-endian signed stereo at 48 kHz, read
// from standard input as "-". It is followed by the output's channels, rate and "-C", the option
// whose value sets the mp3 bitrate.
const QStringList rawInput{QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                           QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("32"),
                           QStringLiteral("-L"), QStringLiteral("-r"), QStringLiteral("48000"),
                           QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-"),
                           QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-r"),
                           QStringLiteral("48000"), QStringLiteral("-C")};

// What sox -S wrote, encoding 5 s from a pipe: its header, then a progress
// line that each next one overwrites.
const QByteArray progressOutput
    = "\nInput File     : '-' (raw)\nChannels       : 2\nSample Rate    : 48000\n"
      "Precision      : 32-bit\nSample Encoding: 32-bit Signed Integer PCM\n\n"
      "\rIn:0.00% 00:00:00.00 [00:00:00.00] Out:0     [      |      ]        Clip:0    "
      "\rIn:0.00% 00:00:04.78 [00:00:00.00] Out:229k  [     =|=     ]        Clip:0    "
      "\rIn:0.00% 00:01:05.00 [00:00:00.00] Out:240k  [     =|=     ]        Clip:0    ";

} // namespace

// The same raw audio in, the chosen bitrate (never below what 48 kHz
// has), and out into a file or onto standard output; "-S" in front when
// progress is followed.
void TestSoxEncoding::encodesIntoAFileOrOntoStandardOutput_data()
{
    QTest::addColumn<QString>("bitrate");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<QStringList>("arguments");
    // The output name starts with '-'. It is passed as "./-out/..." after --no-glob, so sox
    // neither reads it as an option nor expands wildcards in it.
    QTest::newRow("a file") << QStringLiteral("192") << QStringLiteral("-out/Joined-1.partial.mp3") << false
                            << rawInput + QStringList{QStringLiteral("192"), QStringLiteral("--no-glob"),
                                                      QStringLiteral("./-out/Joined-1.partial.mp3")};
    // Asked for 8 kbps, the command passes 32 instead. With no output path, the mp3 type is named
    // and the output goes to "-", standard output, with -S first in the list.
    QTest::newRow("standard output, with progress")
        << QStringLiteral("8") << QString() << true
        << QStringList{QStringLiteral("-S")} + rawInput
               + QStringList{QStringLiteral("32"), QStringLiteral("-t"), QStringLiteral("mp3"), QStringLiteral("-")};
}

void TestSoxEncoding::encodesIntoAFileOrOntoStandardOutput()
{
    QFETCH(QString, bitrate);
    QFETCH(QString, output);
    QFETCH(bool, progress);
    QFETCH(QStringList, arguments);
    QCOMPARE(encoderArguments(bitrate, output, progress), arguments);
}

void TestSoxEncoding::readsTheSecondsReadSoFar_data()
{
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<double>("seconds"); // -1: none yet
    // Only the last progress line counts: it gives 00:01:05.00, which is 65 seconds, not the
    // earlier 4.78.
    QTest::newRow("the last line") << progressOutput << 65.0;
    // A line cut off partway through its time is ignored, and the last whole line still gives 65.
    QTest::newRow("a line cut short") << progressOutput + "\rIn:0.00% 00:01:0" << 65.0;
    // 02:03:04.50 reads as 2 × 3600 + 3 × 60 + 4.5 = 7384.5 seconds.
    QTest::newRow("hours") << QByteArray("\rIn:98.1% 02:03:04.50 [00:00:01.00] Out:1M") << 7384.5;
    // The text before the first carriage return is the header alone, so no seconds have been read
    // yet.
    QTest::newRow("the header only") << progressOutput.first(progressOutput.indexOf('\r')) << -1.0;
}

void TestSoxEncoding::readsTheSecondsReadSoFar()
{
    QFETCH(QByteArray, errors);
    QFETCH(double, seconds);
    // An empty result becomes -1 so it can be compared with the row.
    QCOMPARE(secondsReadSoFar(errors).value_or(-1), seconds);
}

void TestSoxEncoding::failureInSoxsOwnWords_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<bool>("endedBeforeTheAudio");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("failure");
    const QString fail = QStringLiteral("sox FAIL formats: can't open output file `/out/x.mp3': No space left");
    // A run that exits 0 with nothing on its error stream gives an empty failure.
    QTest::newRow("ended well") << 0 << false << false << QString() << QString();
    // A FAIL line is quoted even when sox exited with 0.
    QTest::newRow("said FAIL, exit code 0") << 0 << false << false << fail << fail;
    // With the header in front of it and a newline after it, only the FAIL line is quoted.
    QTest::newRow("said FAIL, exit code 2")
        << 2 << false << false << withoutProgressLines(QString::fromLatin1(progressOutput)) + fail + u'\n' << fail;
    // Without a FAIL line, the last line that is not empty is quoted, and the WARN line before it
    // is skipped.
    QTest::newRow("another last line") << 1 << false << false << QStringLiteral("sox WARN x\nout of memory\n")
                                       << QStringLiteral("out of memory");
    // A crash gives a fixed message whatever the exit code.
    QTest::newRow("killed") << 9 << true << false << QString()
                            << QStringLiteral("sox was stopped before it had joined all the audio.");
    // A clean exit before all the audio was read gives its own fixed message.
    QTest::newRow("stopped reading") << 0 << false << true << QString()
                                     << QStringLiteral("sox ended before all the audio was joined.");
}

void TestSoxEncoding::failureInSoxsOwnWords()
{
    QFETCH(int, exitCode);
    QFETCH(bool, crashed);
    QFETCH(bool, endedBeforeTheAudio);
    QFETCH(QString, errors);
    QFETCH(QString, failure);
    // The result is built by hand with the fields that the rows vary, and started is true as for a
    // sox that did run.
    ToolResult run;
    run.started = true;
    run.exitCode = exitCode;
    run.crashed = crashed;
    run.errorOutput = errors;
    QCOMPARE(encoderFailure(run, endedBeforeTheAudio), failure);
    // This also checks that none of the "In:" progress lines survive withoutProgressLines.
    QVERIFY(!withoutProgressLines(QString::fromLatin1(progressOutput)).contains(QLatin1String("In:")));
}

QTEST_GUILESS_MAIN(TestSoxEncoding)
#include "tst_soxencoding.moc"
