/*
 * Checks ConsoleProgress on a temporary stdio file. On a terminal it rewrites one line with a
 * percentage that is drawn only when it changes. Otherwise it writes one plain line per file.
 * terminalSafe() turns control characters in names into '?'.
 */
#include "app/ConsoleProgress.h"

#include <QtTest>

#include <cstdio>

using namespace tessaloop;

namespace {

QByteArray written(FILE* stream)
{
    // Flushed before rewinding, so buffered output is in the file to be read from its start.
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    char chunk[1024];
    while (const std::size_t read = std::fread(chunk, 1, sizeof chunk, stream))
        bytes.append(chunk, qsizetype(read));
    return bytes;
}

} // namespace

class TestConsoleProgress : public QObject {
    Q_OBJECT
private slots:
    void terminalLineIsRewrittenWithPercent();
    void plainLinesOnePerFile();
    void namesCannotSteerTheTerminal();
};

void TestConsoleProgress::terminalLineIsRewrittenWithPercent()
{
    FILE* stream = std::tmpfile();
    ConsoleProgress progress(stream, true);
    // Durations of 30 and 10 seconds: 40 in all.
    progress.setInputs({QStringLiteral("/a/one.mp3"), QStringLiteral("/a/two.mp3")}, {30, 10});
    progress.show(0, 0);
    progress.show(0, 0.1); // still 0%: nothing new to draw
    // 30 of 40 seconds gives 75%; "\033[K" clears the rest of the line.
    progress.show(1, 30);
    progress.show(1, 40); // never shows 100% before the join has ended
    // Ends the rewritten line with a newline.
    progress.finish();
    QCOMPARE(written(stream), QByteArray("\rJoining 1/2 (0%): one.mp3\033[K"
                                         "\rJoining 2/2 (75%): two.mp3\033[K"
                                         "\rJoining 2/2 (99%): two.mp3\033[K\n"));
    std::fclose(stream);
}

void TestConsoleProgress::plainLinesOnePerFile()
{
    FILE* stream = std::tmpfile();
    ConsoleProgress progress(stream, false);
    // No durations are given, so plain lines carry no percentage.
    progress.setInputs({QStringLiteral("/a/one.mp3"), QStringLiteral("/a/two.mp3")}, {});
    progress.show(0, 0);
    // Progress inside the same file writes nothing more in plain mode.
    progress.show(0, 12);
    progress.show(1, 20);
    progress.finish();
    QCOMPARE(written(stream), QByteArray("Joining 1/2: one.mp3\nJoining 2/2: two.mp3\n"));
    std::fclose(stream);
}

void TestConsoleProgress::namesCannotSteerTheTerminal()
{
    QCOMPARE(terminalSafe(QStringLiteral("a\033]0;title\007b\nc\rd\u009be")), QStringLiteral("a?]0;title?b?c?d?e"));
    // Printable characters outside ASCII pass unchanged.
    QCOMPARE(terminalSafe(QStringLiteral("Café – Track 1.mp3")), QStringLiteral("Café – Track 1.mp3"));
}

QTEST_GUILESS_MAIN(TestConsoleProgress)
#include "tst_consoleprogress.moc"
