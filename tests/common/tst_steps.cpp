/*
 * Checks Trap, which runs a block of numbered statements for a named form and procedure. Each
 * trap.at or trap.when runs one statement. A failStep inside a statement ends it at once, puts an
 * error report through the given dialogs and lets the block go on with the next statement. A third
 * argument to Trap is asked before each statement, and a true answer ends the block. The tests
 * read back what ScriptedDialogs recorded in messages.
 */
#include "common/Trap.h"

#include "ScriptedDialogs.h"

#include <QtTest>

using namespace tessaloop;
using tessaloop::testing::ScriptedDialogs;

class TestSteps : public QObject {
    Q_OBJECT
private slots:
    void reportText();
    void failedStatementIsReportedAndNextStatementRuns();
    void loopsAndEarlyReturn();
    void failedConditionGoesOnIntoItsBranch();
    void stopRequestEndsBeforeNextStatement();
    void folderWalkVariantUsesApplicationTitle();
};

void TestSteps::reportText()
{
    // The report is the message, then CR LF, then a location built from a fixed prefix, the tag's
    // two names and the line number, then two bare CRs and a request ending in supportAddress().
    const TrapTag tag{QStringLiteral("Form1"), QStringLiteral("PushButton10_Click")};
    QCOMPARE(errorReportText(QStringLiteral("Overflow"), tag, 100),
             QStringLiteral("Overflow\r\nin Krevlin2021/08/31.Form1.PushButton10_Click at line 100"
                            "\r\rPlease email screenshot of this message to ")
                 + supportAddress());
}

void TestSteps::failedStatementIsReportedAndNextStatementRuns()
{
    ScriptedDialogs dialogs;
    QList<int> ran;
    Trap(dialogs, {QStringLiteral("GetBitrate"), QStringLiteral("GetBitrateOfMP3")}).run([&](Trap& trap) {
        trap.at(100, [&] { ran << 100; });
        trap.at(102, [&] {
            ran << 102;
            failStep(QStringLiteral("Bad file name"));
            // Never reached: failStep ends the statement, and the expected list holds no -1.
            ran << -1;
        });
        trap.at(104, [&] { ran << 104; });
    });

    QCOMPARE(ran, (QList<int>{100, 102, 104}));
    QCOMPARE(dialogs.messages.size(), 1);
    const auto& report = dialogs.messages.first();
    QCOMPARE(report.title, QStringLiteral("Application Error"));
    QCOMPARE(report.icon, UserDialogs::Icon::Warning);
    QVERIFY(report.text.startsWith(
        QStringLiteral("Bad file name\r\nin Krevlin2021/08/31.GetBitrate.GetBitrateOfMP3 at line 102\r\r")));
}

void TestSteps::loopsAndEarlyReturn()
{
    ScriptedDialogs dialogs;
    QList<int> ran;
    Trap(dialogs, {QStringLiteral("M"), QStringLiteral("P")}).run([&](Trap& trap) {
        trap.at(100, [&] { ran << 100; });
        for (int pass = 0; pass < 3; ++pass) {
            if (pass > 0)
                trap.at(102, [&] { ran << 102; });
            trap.at(104, [&] { ran << 104; });
        }
        // Here at(106) gives true, so the block returns and 108 never runs. The loop shows that
        // one line number may run many times, with 102 running only on the second and third pass.
        if (trap.at(106, [&] { ran << 106; }))
            return;
        trap.at(108, [&] { ran << 108; });
    });

    QCOMPARE(ran, (QList<int>{100, 104, 102, 104, 102, 104, 106}));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestSteps::failedConditionGoesOnIntoItsBranch()
{
    ScriptedDialogs dialogs;
    QList<int> ran;
    Trap(dialogs, {QStringLiteral("M"), QStringLiteral("P")}).run([&](Trap& trap) {
        // The condition never returns a value because failStep ends it first. when() then answers
        // true, so a failing condition still enters its branch, as the expected 104 shows.
        if (trap.when(102, []() -> bool { failStep(QStringLiteral("x")); }))
            trap.at(104, [&] { ran << 104; });
        trap.at(106, [&] { ran << 106; });
    });
    QCOMPARE(ran, (QList<int>{104, 106}));
}

void TestSteps::stopRequestEndsBeforeNextStatement()
{
    ScriptedDialogs dialogs;
    bool stop = false;
    QList<int> ran;
    Trap(dialogs, {QStringLiteral("M"), QStringLiteral("P")}, [&] { return stop; }).run([&](Trap& trap) {
        trap.at(100, [&] {
            ran << 100;
            stop = true;
        });
        // The stop flag set during 100 is seen before 102 starts, so 102 is skipped.
        trap.at(102, [&] { ran << 102; });
    });
    QCOMPARE(ran, QList<int>{100});
}

void TestSteps::folderWalkVariantUsesApplicationTitle()
{
    ScriptedDialogs dialogs;
    Trap(dialogs, folderWalkTag()).run([](Trap& trap) {
        trap.at(150, [] { failStep(QStringLiteral("Path not found")); });
    });
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.first().title.isEmpty()); // the application's title
    QVERIFY(dialogs.messages.first().text.contains(
        QStringLiteral("\r\nin DorimenTitle2021/08/31.AddFolder.GetSubDirectories2016 at line 150\r\r")));
}

QTEST_GUILESS_MAIN(TestSteps)
#include "tst_steps.moc"
