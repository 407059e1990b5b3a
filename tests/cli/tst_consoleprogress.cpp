#include "cli/ConsoleProgress.h"

#include "CapturedStream.h"

#include <QtTest>


using namespace tessaloop;
using tessaloop::testing::CapturedStream;


class TestConsoleProgress : public QObject {
    Q_OBJECT
private slots:
    void terminalLineIsRewrittenWithPercent();
    void plainLinesOnePerFile();
    void namesCannotSteerTheTerminal();
};

void TestConsoleProgress::terminalLineIsRewrittenWithPercent()
{
    CapturedStream captured;
    ConsoleProgress progress(captured.stream(), true);
    progress.setInputs({QStringLiteral("/a/one.mp3"), QStringLiteral("/a/two.mp3")}, {300, 100});
    progress.show(0, 0);
    progress.show(0, 0.001); // still 0%: nothing new to draw
    progress.show(1, 0);
    progress.show(1, 1); // never shows 100% before the join has ended
    progress.finish();
    QCOMPARE(captured.bytes(), QByteArray("\rJoining 1/2 (0%): one.mp3\033[K"
                                         "\rJoining 2/2 (75%): two.mp3\033[K"
                                         "\rJoining 2/2 (99%): two.mp3\033[K\n"));
}

void TestConsoleProgress::plainLinesOnePerFile()
{
    CapturedStream captured;
    ConsoleProgress progress(captured.stream(), false);
    progress.setInputs({QStringLiteral("/a/one.mp3"), QStringLiteral("/a/two.mp3")}, {});
    progress.show(0, 0);
    progress.show(0, 0.5);
    progress.show(1, 0.5);
    progress.finish();
    QCOMPARE(captured.bytes(), QByteArray("Joining 1/2: one.mp3\nJoining 2/2: two.mp3\n"));
}

void TestConsoleProgress::namesCannotSteerTheTerminal()
{
    QCOMPARE(terminalSafe(QStringLiteral("a\033]0;title\007b\nc\rd\u009be")), QStringLiteral("a?]0;title?b?c?d?e"));
    QCOMPARE(terminalSafe(QStringLiteral("Café – Track 1.mp3")), QStringLiteral("Café – Track 1.mp3"));
}

QTEST_GUILESS_MAIN(TestConsoleProgress)
#include "tst_consoleprogress.moc"
