/*
 * Checks how SoxFormats decides whether sox can write MP3. listsMp3 reads sox's help text and
 * answers yes only when mp3 stands as a whole word on the "AUDIO FILE FORMATS:" line. supportsMp3
 * runs the program through a CommandRunner. A program that cannot run gives a definite false, and
 * a runner cancelled beforehand gives no answer at all.
 */
#include "join/CommandRunner.h"
#include "join/SoxFormats.h"

#include <QStandardPaths>
#include <QtTest>

using namespace tessaloop;

class TestSoxFormats : public QObject {
    Q_OBJECT
private slots:
    void listsMp3_data();
    void listsMp3();
    void installedSoxSupportsMp3();
    void programThatDoesNotRunSupportsNothing();
    void cancelledRunGivesNoAnswer();
};

void TestSoxFormats::listsMp3_data()
{
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("mp3");
    // A usage preamble, so that the format line is not the first line of the text.
    const QString usage = QStringLiteral("Usage summary: [gopts] [[fopts] infile]...\n\n");
    QTest::newRow("with mp3") << usage + QStringLiteral("AUDIO FILE FORMATS: 8svx flac mp2 mp3 ogg wav\n"
                                                        "PLAYLIST FORMATS: m3u pls\n")
                              << true;
    // mp3 on another line, here EFFECTS, does not count.
    QTest::newRow("without mp3") << usage + QStringLiteral("AUDIO FILE FORMATS: flac mp2 ogg wav\n"
                                                           "EFFECTS: mp3 lookalike\n")
                                 << false;
    // Names that merely contain mp3 must not match.
    QTest::newRow("only a longer name") << QStringLiteral("AUDIO FILE FORMATS: mp3x xmp3\n") << false;
    // A trailing carriage return must not stick to the last name on the line.
    QTest::newRow("last, before CR LF") << QStringLiteral("AUDIO FILE FORMATS: wav mp3\r\n") << true;
    QTest::newRow("no format line") << usage << false;
    QTest::newRow("nothing") << QString() << false;
}

void TestSoxFormats::listsMp3()
{
    QFETCH(QString, help);
    QFETCH(bool, mp3);
    QCOMPARE(SoxFormats::listsMp3(help), mp3);
}

// The build machine has sox with libsox-fmt-mp3, as the program needs.
void TestSoxFormats::installedSoxSupportsMp3()
{
    // findExecutable gives an empty string when sox is not on the search path.
    CommandRunner runner;
    QCOMPARE(SoxFormats::supportsMp3(runner, QStandardPaths::findExecutable(QStringLiteral("sox"))),
             std::optional<bool>(true));
}

void TestSoxFormats::programThatDoesNotRunSupportsNothing()
{
    CommandRunner runner;
    // A path that cannot start still yields false, not nullopt.
    QCOMPARE(SoxFormats::supportsMp3(runner, QStringLiteral("/nonexistent/sox")), std::optional<bool>(false));
}

// A cancelled join gets no answer, so it reports no missing package.
void TestSoxFormats::cancelledRunGivesNoAnswer()
{
    CommandRunner runner;
    // Cancelled before supportsMp3 is called; the expected result is nullopt even though sox is
    // installed.
    runner.cancel();
    QCOMPARE(SoxFormats::supportsMp3(runner, QStandardPaths::findExecutable(QStringLiteral("sox"))),
             std::nullopt);
}

QTEST_GUILESS_MAIN(TestSoxFormats)
#include "tst_soxformats.moc"
