/*
 * Tests SoxFormats. listsMp3 looks for mp3 as a whole word on the "AUDIO FILE FORMATS:" line of
 * sox help output. mp3Support runs a sox program through a CommandRunner and sorts the outcome
 * into Supported, NotStarted or NoAnswer. The last two are kept apart from a sox that runs but
 * lists no mp3.
 */
#include "tools/CommandRunner.h"
#include "tools/SoxFormats.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;

class TestSoxFormats : public QObject {
    Q_OBJECT
private slots:
    void listsMp3_data();
    void listsMp3();
    void installedSoxSupportsMp3();
    void programThatCannotStartIsToldApart_data();
    void programThatCannotStartIsToldApart();
    void cancelledRunGivesNoAnswer();
};

void TestSoxFormats::listsMp3_data()
{
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("mp3");
    const QString usage = QStringLiteral("Usage summary: [gopts] [[fopts] infile]...\n\n");
    QTest::newRow("with mp3") << usage + QStringLiteral("AUDIO FILE FORMATS: 8svx flac mp2 mp3 ogg wav\n"
                                                        "PLAYLIST FORMATS: m3u pls\n")
                              << true;
    // mp3 on another line, here EFFECTS, does not count.
    QTest::newRow("without mp3") << usage + QStringLiteral("AUDIO FILE FORMATS: flac mp2 ogg wav\n"
                                                           "EFFECTS: mp3 lookalike\n")
                                 << false;
    // Only the whole word counts: neither mp3x nor xmp3 matches.
    QTest::newRow("only a longer name") << QStringLiteral("AUDIO FILE FORMATS: mp3x xmp3\n") << false;
    // The CR of a CR LF line end is not taken as part of the last word.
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
    CommandRunner runner;
    // Uses the sox found on PATH, so the result depends on what the machine has installed.
    QCOMPARE(SoxFormats::mp3Support(runner, QStandardPaths::findExecutable(QStringLiteral("sox"))),
             SoxFormats::Mp3Support::Supported);
}

// A sox that does not start says nothing of its formats: the advice to
// install the MP3 handler would be wrong.
void TestSoxFormats::programThatCannotStartIsToldApart_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<QFile::Permissions>("permissions");
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    QTest::newRow("missing") << QByteArray() << readWrite;
    // If run, this would print a formats line without mp3; without the execute bit it must count
    // as not started, not as lacking mp3.
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\necho 'AUDIO FILE FORMATS: wav'\n") << readWrite;
    // The file is executable, but exec fails because the interpreter named on the #! line does not
    // exist.
    QTest::newRow("missing interpreter") << QByteArray("#!/nonexistent/sh\n")
                                         << (readWrite | QFile::ExeOwner);
}

void TestSoxFormats::programThatCannotStartIsToldApart()
{
    QFETCH(QByteArray, content);
    QFETCH(QFile::Permissions, permissions);
    QTemporaryDir folder;
    const QString sox = folder.filePath(QStringLiteral("sox"));
    // A row with null content leaves the path with no file behind it.
    if (!content.isNull()) {
        QFile file(sox);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(file.setPermissions(permissions));
    }
    CommandRunner runner;
    QCOMPARE(SoxFormats::mp3Support(runner, sox), SoxFormats::Mp3Support::NotStarted);
}

// A cancelled join gets no answer, so it reports no missing package.
void TestSoxFormats::cancelledRunGivesNoAnswer()
{
    CommandRunner runner;
    // Cancelling first makes the runner refuse the probe run. tst_commandrunner shows that such a
    // run reports started false, yet mp3Support must still answer NoAnswer, not NotStarted.
    runner.cancel();
    QCOMPARE(SoxFormats::mp3Support(runner, QStandardPaths::findExecutable(QStringLiteral("sox"))),
             SoxFormats::Mp3Support::NoAnswer);
}

QTEST_GUILESS_MAIN(TestSoxFormats)
#include "tst_soxformats.moc"
