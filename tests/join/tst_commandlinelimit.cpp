/*
 * Tests CommandLineLimit's size checks against the real sox on this system. One test builds a join
 * of 2000 long paths that check() lets through, then runs sox on it through CommandRunner to show
 * the whole list fits in one run. The others build lists or single arguments just past the limits
 * and expect check() to return the matching refusal message. An empty message from check() means
 * the arguments may be run.
 */
#include "join/CommandLineLimit.h"
#include "join/CommandRunner.h"
#include "join/ToolArguments.h"

#include "AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestCommandLineLimit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twoThousandLongPathsJoinInOneRun();
    void listPastTheLimitIsRefused();
    void overlongSingleNameIsRefused_data();
    void overlongSingleNameIsRefused();

private:
    QString m_sox;
};

void TestCommandLineLimit::initTestCase()
{
    // Every test uses the sox found on PATH; without one, the whole class fails here.
    m_sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    QVERIFY(!m_sox.isEmpty());
}

// 2,000 entries with paths of about 250 characters: the join's argument
// list stays within the system's limit, and sox takes it in one run.
void TestCommandLineLimit::twoThousandLongPathsJoinInOneRun()
{
    constexpr int count = 2000;
    constexpr double toneSeconds = 0.05;
    QTemporaryDir root;
    QString folder = root.path();
    // Appending a long segment until the folder passes 220 characters gives entry paths of 250 or
    // more, as checked below.
    while (folder.size() < 220)
        folder += QStringLiteral("/a folder with a long name for the limit test");
    QVERIFY(QDir().mkpath(folder));
    const QString tone = QDir(folder).filePath(QStringLiteral("tone.mp3"));
    QVERIFY(makeTone(tone, {.seconds = toneSeconds}));
    QStringList inputs;
    for (int i = 0; i < count; ++i) {
        const QString entry = QDir(folder).filePath(QStringLiteral("entry number %1 of the long list.mp3").arg(i));
        // Each entry is a link to the one tone, so 2000 inputs cost a single file's audio.
        QVERIFY(QFile::link(tone, entry));
        inputs << entry;
    }
    const QString output = QDir(folder).filePath(QStringLiteral("Joined.mp3"));
    const QStringList arguments = joinArguments(inputs, QStringLiteral("32"), output);
    QVERIFY(inputs.first().size() >= 250);
    QCOMPARE(CommandLineLimit::check(m_sox, arguments), QString());
    QVERIFY(CommandLineLimit::sizeOf(m_sox, arguments) < CommandLineLimit::systemLimit());

    CommandRunner runner;
    const RunResult result = runner.runAndWait(m_sox, arguments);
    QVERIFY2(result.succeeded(), qPrintable(result.errorOutput));
    const double seconds = readAudioInfo(output).seconds;
    // 2000 tones of 0.05 s make 100 s, so at least 95 s shows sox took every input in the single
    // run.
    QVERIFY2(seconds >= count * toneSeconds * 0.95, qPrintable(QString::number(seconds)));
}

void TestCommandLineLimit::listPastTheLimitIsRefused()
{
    const QString longPath = QStringLiteral("/") + QString(999, QLatin1Char('x'));
    // Each path is 1000 characters, and limit/1000 + 10 of them exceed the limit by about 10000
    // characters even before the other arguments.
    const QStringList inputs(CommandLineLimit::systemLimit() / 1000 + 10, longPath);
    const QStringList arguments = joinArguments(inputs, QStringLiteral("128"), QStringLiteral("/out/J.mp3"));
    QVERIFY(CommandLineLimit::sizeOf(m_sox, arguments) > CommandLineLimit::systemLimit());
    const QString message = CommandLineLimit::check(m_sox, arguments);
    QVERIFY2(message.contains(QStringLiteral("too long to join in one run")), qPrintable(message));
    QVERIFY(message.contains(QString::number(CommandLineLimit::systemLimit())));
}

void TestCommandLineLimit::overlongSingleNameIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    const qsizetype limit = CommandLineLimit::singleArgumentLimit();
    // 1 + (limit - 1) characters make an ASCII argument of exactly limit bytes, which must already
    // be refused.
    const QString atLimit = QStringLiteral("/") + QString(limit - 1, QLatin1Char('n'));
    QTest::newRow("ASCII at the limit") << QStringList{atLimit} << true;
    QTest::newRow("ASCII well below") << QStringList{atLimit.left(4000)} << false;
    // Two bytes a character: the most bytes with the fewest characters.
    const QString wide = QStringLiteral("/") + QString(limit / 2, QChar(0x00e9));
    QTest::newRow("non-ASCII, longest in bytes only")
        << QStringList{wide, QStringLiteral("/") + QString(limit / 2 + 100, QLatin1Char('n'))} << true;
    QTest::newRow("non-ASCII below") << QStringList{wide.left(4000)} << false;
}

void TestCommandLineLimit::overlongSingleNameIsRefused()
{
    if (CommandLineLimit::singleArgumentLimit() == 0)
        QSKIP("this system sets no limit on a single argument");
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    const QString message = CommandLineLimit::check(m_sox, arguments);
    QCOMPARE(message.contains(QStringLiteral("longer than this system lets a program receive")), refused);
}

QTEST_GUILESS_MAIN(TestCommandLineLimit)
#include "tst_commandlinelimit.moc"
