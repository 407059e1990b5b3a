#include "common/Steps.h"

#include "ScriptedDialogs.h"

#include <QtTest>

using namespace tessaloop;
using tessaloop::testing::ScriptedDialogs;

class TestSteps : public QObject {
    Q_OBJECT
private slots:
    void reportText();
    void failedStepIsReportedAndNextStepRuns();
    void goToAndEnd();
    void failedConditionGoesOnWithGuardedStep();
    void stopRequestEndsBeforeNextStep();
    void folderWalkVariantUsesApplicationTitle();
};

void TestSteps::reportText()
{
    const TrapTag tag{QStringLiteral("Form1"), QStringLiteral("PushButton10_Click")};
    QCOMPARE(errorReportText(QStringLiteral("Overflow"), tag, 100),
             QStringLiteral("Overflow\r\nin Krevlin2021/08/31.Form1.PushButton10_Click at line 100"
                            "\r\rPlease email screenshot of this message to ")
                 + supportAddress());
}

void TestSteps::failedStepIsReportedAndNextStepRuns()
{
    ScriptedDialogs dialogs;
    QList<int> ran;
    TrappedSteps(dialogs, {QStringLiteral("GetBitrate"), QStringLiteral("GetBitrateOfMP3")})
        .run({step(100, [&] { ran << 100; }),
              step(102, [&] { ran << 102; failStep(QStringLiteral("Bad file name")); ran << -1; }),
              step(104, [&] { ran << 104; })});

    QCOMPARE(ran, (QList<int>{100, 102, 104}));
    QCOMPARE(dialogs.messages.size(), 1);
    const auto& report = dialogs.messages.first();
    QCOMPARE(report.title, QStringLiteral("Application Error"));
    QCOMPARE(report.icon, UserDialogs::Icon::Warning);
    QVERIFY(report.text.startsWith(
        QStringLiteral("Bad file name\r\nin Krevlin2021/08/31.GetBitrate.GetBitrateOfMP3 at line 102\r\r")));
}

void TestSteps::goToAndEnd()
{
    ScriptedDialogs dialogs;
    QList<int> ran;
    int loops = 0;
    TrappedSteps(dialogs, {QStringLiteral("M"), QStringLiteral("P")})
        .run({step(100, [&] { ran << 100; return Flow::goTo(104); }),
              step(102, [&] { ran << 102; }),
              step(104, [&] { ran << 104; return ++loops < 3 ? Flow::goTo(102) : Flow::next(); }),
              step(106, [&] { ran << 106; return Flow::end(); }),
              step(108, [&] { ran << 108; })});

    QCOMPARE(ran, (QList<int>{100, 104, 102, 104, 102, 104, 106}));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestSteps::failedConditionGoesOnWithGuardedStep()
{
    ScriptedDialogs dialogs;
    QList<int> ran;
    TrappedSteps(dialogs, {QStringLiteral("M"), QStringLiteral("P")})
        .run({step(102, [&]() -> Flow { failStep(QStringLiteral("x")); }),
              step(104, [&] { ran << 104; }),
              step(106, [&] { ran << 106; })});
    QCOMPARE(ran, (QList<int>{104, 106}));
}

void TestSteps::stopRequestEndsBeforeNextStep()
{
    ScriptedDialogs dialogs;
    bool stop = false;
    QList<int> ran;
    TrappedSteps(dialogs, {QStringLiteral("M"), QStringLiteral("P")})
        .run({step(100, [&] { ran << 100; stop = true; }), step(102, [&] { ran << 102; })},
             [&] { return stop; });
    QCOMPARE(ran, QList<int>{100});
}

void TestSteps::folderWalkVariantUsesApplicationTitle()
{
    ScriptedDialogs dialogs;
    TrappedSteps(dialogs, folderWalkTag())
        .run({step(150, [] { failStep(QStringLiteral("Path not found")); })});
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.first().title.isEmpty()); // the application's title
    QVERIFY(dialogs.messages.first().text.contains(
        QStringLiteral("\r\nin DorimenTitle2021/08/31.AddFolder.GetSubDirectories2016 at line 150\r\r")));
}

QTEST_GUILESS_MAIN(TestSteps)
#include "tst_steps.moc"
