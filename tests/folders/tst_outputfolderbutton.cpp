/*
 * Tests chooseOutputFolder with scripted dialogs and in-memory settings. The folder dialog opens
 * with a fixed title, starting at the folder stored under LastFolder. The chosen folder goes to
 * the box callback with one trailing separator and is stored under LastFolderDot. An empty answer
 * queue acts as cancelling and leaves both the box and the settings untouched.
 */
#include "folders/OutputFolderButton.h"

#include "MemorySettings.h"
#include "ScriptedDialogs.h"

#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestOutputFolderButton : public QObject {
    Q_OBJECT
private slots:
    void fillsBoxWithOneTrailingSeparator_data();
    void fillsBoxWithOneTrailingSeparator();
    void cancelChangesNothing();
};

void TestOutputFolderButton::fillsBoxWithOneTrailingSeparator_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("folder") << QStringLiteral("/home/u/out") << QStringLiteral("/home/u/out/");
    // Root already ends in a separator, so it gets no second one.
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
}

void TestOutputFolderButton::fillsBoxWithOneTrailingSeparator()
{
    QFETCH(QString, chosen);
    QFETCH(QString, boxText);
    ScriptedDialogs dialogs;
    MemorySettings settings;
    settings.values.insert(QStringLiteral("LastFolder"), QStringLiteral("/music"));
    dialogs.folderAnswers.enqueue(chosen);
    QStringList box;

    chooseOutputFolder(dialogs, settings, [&](const QString& text) { box.append(text); });

    QCOMPARE(dialogs.folderDialogTitles, QStringList{QStringLiteral("Please select folder:")});
    QCOMPARE(dialogs.folderDialogStarts, QStringList{QStringLiteral("/music")});
    QCOMPARE(box, QStringList{boxText});
    // Saved exactly as chosen, without the separator added for the box. LastFolder stays as it
    // was.
    QCOMPARE(settings.values.value(QStringLiteral("LastFolderDot")), chosen);
    QCOMPARE(settings.values.value(QStringLiteral("LastFolder")), QStringLiteral("/music"));
}

void TestOutputFolderButton::cancelChangesNothing()
{
    ScriptedDialogs dialogs;
    MemorySettings settings;
    bool boxSet = false;
    chooseOutputFolder(dialogs, settings, [&](const QString&) { boxSet = true; });
    // With nothing stored under LastFolder, the dialog starts at a null path.
    QCOMPARE(dialogs.folderDialogStarts, QStringList{QString()});
    QVERIFY(!boxSet);
    QVERIFY(settings.values.isEmpty());
}

QTEST_GUILESS_MAIN(TestOutputFolderButton)
#include "tst_outputfolderbutton.moc"
