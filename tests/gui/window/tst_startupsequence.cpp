/*
 * Runs MainWindow's start-up through WindowFixture, with in-memory settings, scripted dialogs and
 * replaceable hooks. Each test first sets stored values, program-folder files or hooks, then calls
 * start() and checks the controls, what ends up stored and which reports appeared. Reports are
 * compared as the numbers reportedLines returns, so each row names the step expected to fail. Some
 * tests then click controls afterwards to check that the window still behaves after a failed or
 * odd start-up.
 */
#include "gui/window/StartupSequence.h"

#include "gui/window/PointerRules.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

using Values = QMap<QString, QString>;

class TestStartupSequence : public QObject {
    Q_OBJECT
private slots:
    void firstStartWithEmptyStore();
    void storedChoicesAreRestored_data();
    void storedChoicesAreRestored();
    void corruptStoredValuesAreReported_data();
    void corruptStoredValuesAreReported();
    void failedWritesAreReportedByTheStepThatChanged_data();
    void failedWritesAreReportedByTheStepThatChanged();
    void bothOptionsStoredFalseLeaveBothClear();
    void skin_data();
    void skin();
    void handPointerFile_data();
    void handPointerFile();
    void sampleListIsRecordedWhileSnapshotIsEmpty_data();
    void sampleListIsRecordedWhileSnapshotIsEmpty();
    void windowIconComesFromTheProgramFolder();
    void homePageOpensOnlyOnSeven_data();
    void homePageOpensOnlyOnSeven();
};

void TestStartupSequence::firstStartWithEmptyStore()
{
    WindowFixture fixture;
    MainWindow& form = fixture.start();

    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(form.windowTitle(), QStringLiteral("Tessaloop"));
    QCOMPARE(fixture.dialogs.applicationTitle, QStringLiteral("Tessaloop"));
    // Qt appends a display name to every window title on X11 ("Application
    // Error — Tessaloop"): none is set.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // The items are read one by one so that the whole list, order included, is compared with
    // bitrateItems().
    auto* combo = fixture.control<QComboBox>("Combo1");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, bitrateItems());
    QCOMPARE(items.size(), 19);
    QCOMPARE(combo->currentIndex(), 7);
    QCOMPARE(combo->currentText(), QStringLiteral("128 kbps"));
    QVERIFY(fixture.control<QRadioButton>("Option1")->isChecked());
    QVERIFY(!fixture.control<QRadioButton>("Option2")->isChecked());
    QVERIFY(fixture.control<QGroupBox>("Frame1")->isEnabled());
    QCOMPARE(fixture.control<QLineEdit>("Text1")->text(), desktopWithSeparator());
    QVERIFY(desktopWithSeparator().endsWith(QDir::separator()));
    QCOMPARE(form.fileList().count(), 0);

    auto& list = form.listView();
    QVERIFY(!list.isHeaderHidden());
    QCOMPARE(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("MP3 File(s)"));
    QCOMPARE(list.header()->sectionSize(0), 433);

    // Restoring counts as a change: only these two are stored.
    QCOMPARE(fixture.settings.values,
             (Values{{QStringLiteral("Text1"), desktopWithSeparator()},
                                     {QStringLiteral("kbps"), QStringLiteral("128 kbps")}}));
}

void TestStartupSequence::storedChoicesAreRestored_data()
{
    QTest::addColumn<Values>("stored");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<bool>("option1");
    QTest::addColumn<QString>("text1");

    // These rows cover which stored forms count as truth values: "True", "False", "0" and "-1" are
    // all accepted, and an Option2 of true alone still unchecks Option1.
    QTest::newRow("save beside first file")
        << Values{{"Option1", "False"}, {"Option2", "True"}} << 7 << false << desktopWithSeparator();
    QTest::newRow("Option2 true alone wins") << Values{{"Option2", "True"}} << 7 << false << desktopWithSeparator();
    QTest::newRow("numbers as truth values") << Values{{"Option1", "0"}, {"Option2", "-1"}} << 7 << false
                                             << desktopWithSeparator();
    // Index 0 is the "Same bit rate" item and index 18 the last of the 19, "8 kbps".
    QTest::newRow("same bit rate") << Values{{"kbps", "Same bit rate as input file"}} << 0 << true
                                   << desktopWithSeparator();
    QTest::newRow("8 kbps and a folder") << Values{{"kbps", "8 kbps"}, {"Text1", "/srv/out/"}} << 18 << true
                                         << "/srv/out/";
    // An empty stored folder stays empty; only a missing Text1 falls back to the desktop.
    QTest::newRow("cleared folder stays empty") << Values{{"Text1", ""}} << 7 << true << "";
}

void TestStartupSequence::storedChoicesAreRestored()
{
    QFETCH(Values, stored);
    QFETCH(int, bitrate);
    QFETCH(bool, option1);
    QFETCH(QString, text1);

    WindowFixture fixture;
    fixture.settings.values = stored;
    fixture.start();

    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(fixture.control<QComboBox>("Combo1")->currentIndex(), bitrate);
    QCOMPARE(fixture.control<QRadioButton>("Option1")->isChecked(), option1);
    QCOMPARE(fixture.control<QRadioButton>("Option2")->isChecked(), !option1);
    QCOMPARE(fixture.control<QGroupBox>("Frame1")->isEnabled(), option1);
    QCOMPARE(fixture.control<QLineEdit>("Text1")->text(), text1);
    // Restoring writes each value back, so the store ends up holding what the controls show.
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Text1")), text1);
    QCOMPARE(fixture.settings.values.value(QStringLiteral("kbps")), bitrateItems().at(bitrate));
    // Saving beside the first file leaves both options stored. In the row where only Option2 was
    // stored, Option1 also ends up stored as "False".
    if (!option1) {
        QCOMPARE(fixture.settings.values.value(QStringLiteral("Option1")), QStringLiteral("False"));
        QCOMPARE(fixture.settings.values.value(QStringLiteral("Option2")), QStringLiteral("True"));
    }
}

void TestStartupSequence::corruptStoredValuesAreReported_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<bool>("option1");

    // Values that match nothing are reported and leave the control as it was: the combo keeps no
    // current item (-1), or Option1 keeps its default. Matching is case-sensitive, so "128 KBPS"
    // fails, and "yes" and an empty text are not truth values.
    QTest::newRow("kbps no item") << "kbps" << "129 kbps" << 176 << -1 << true;
    QTest::newRow("kbps other case") << "kbps" << "128 KBPS" << 176 << -1 << true;
    QTest::newRow("Option1 no truth value") << "Option1" << "yes" << 178 << 7 << true;
    QTest::newRow("Option2 no truth value") << "Option2" << "maybe" << 180 << 7 << true;
    QTest::newRow("Option2 empty") << "Option2" << "" << 180 << 7 << true;
}

void TestStartupSequence::corruptStoredValuesAreReported()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, line);
    QFETCH(int, bitrate);
    QFETCH(bool, option1);

    WindowFixture fixture;
    fixture.settings.values.insert(key, value);
    fixture.start();

    // Exactly one report, from the step that read the bad key.
    QCOMPARE(fixture.reportedLines(), QList<int>{line});
    const auto& report = fixture.dialogs.messages.first();
    QCOMPARE(report.icon, UserDialogs::Icon::Warning);
    QVERIFY(report.text.contains(QStringLiteral("\r\nin Krevlin2021/08/31.Form1.Form_Load at line ")));
    // The failed step changed nothing; the steps after it still ran.
    QCOMPARE(fixture.control<QComboBox>("Combo1")->currentIndex(), bitrate);
    QCOMPARE(fixture.control<QRadioButton>("Option1")->isChecked(), option1);
    QCOMPARE(fixture.control<QGroupBox>("Frame1")->isEnabled(), option1);
    QCOMPARE(fixture.settings.values.value(key), value); // not overwritten
    // A failed kbps step still leaves all 19 items in the combo.
    QCOMPARE(fixture.control<QComboBox>("Combo1")->count(), 19);
}

namespace {

// A store that cannot write one key.
struct FailingWrites : MemorySettings {
    QString failingKey;
    void write(const QString& key, const QString& value) override
    {
        // Only writes of failingKey go through failStep, with the text the test expects at the
        // start of the report.
        if (key == failingKey)
            failStep(QStringLiteral("Permission denied"));
        MemorySettings::write(key, value);
    }
};

} // namespace

void TestStartupSequence::failedWritesAreReportedByTheStepThatChanged_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("line");
    QTest::newRow("Text1") << "Text1" << 136;
    QTest::newRow("kbps") << "kbps" << 176;
    // Option1 is written while Option2's stored True is restored, so a failed Option1 write is
    // reported by that step's number.
    QTest::newRow("Option1 when Option2 is restored") << "Option1" << 180;
}

void TestStartupSequence::failedWritesAreReportedByTheStepThatChanged()
{
    QFETCH(QString, key);
    QFETCH(int, line);

    FailingWrites store;
    store.failingKey = key;
    // Option2 True with Option1 False selects saving beside the first file, which makes start-up
    // write Option1 while restoring Option2.
    store.values.insert(QStringLiteral("Option2"), QStringLiteral("True"));
    store.values.insert(QStringLiteral("Option1"), QStringLiteral("False"));
    WindowFixture fixture;
    // The window is built by hand over the failing store instead of the fixture's own, reusing the
    // fixture's dialogs, program folder and hooks.
    MainWindow form(fixture.dialogs, store, fixture.programFolder.path(), fixture.hooks);
    form.runStartup();

    QCOMPARE(fixture.reportedLines(), QList<int>{line});
    QVERIFY(fixture.dialogs.messages.first().text.startsWith(QStringLiteral("Permission denied\r\n")));
    // The window still shows what start-up set.
    QCOMPARE(form.controls().bitrateCombo->currentText(), QStringLiteral("128 kbps"));
    QCOMPARE(form.controls().outputFolderEdit->text(), desktopWithSeparator());
    QVERIFY(form.controls().saveBesideFirstOption->isChecked());
    QVERIFY(!form.controls().outputFolderFrame->isEnabled());

    // A user's change whose write fails stays as made, with no report.
    form.controls().saveToFolderOption->click();
    form.controls().outputFolderEdit->setText(QStringLiteral("/elsewhere/"));
    form.controls().bitrateCombo->setCurrentIndex(2);
    QVERIFY(form.controls().outputFolderFrame->isEnabled());
    // Still only the one start-up report: the user's changes add none, even where their write
    // fails.
    QCOMPARE(fixture.dialogs.messages.size(), 1);
}

void TestStartupSequence::bothOptionsStoredFalseLeaveBothClear()
{
    WindowFixture fixture;
    fixture.settings.values = {{QStringLiteral("Option1"), QStringLiteral("False")},
                               {QStringLiteral("Option2"), QStringLiteral("False")}};
    fixture.start();
    // Two stored falses clear both buttons and disable Frame1, a state no click could reach.
    QVERIFY(!fixture.control<QRadioButton>("Option1")->isChecked());
    QVERIFY(!fixture.control<QRadioButton>("Option2")->isChecked());
    QVERIFY(!fixture.control<QGroupBox>("Frame1")->isEnabled());
    // Clearing is no click: nothing rewritten.
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Option1")), QStringLiteral("False"));
    // The user can still pick one, and the pair is exclusive again.
    fixture.control<QRadioButton>("Option1")->click();
    fixture.control<QRadioButton>("Option2")->click();
    QVERIFY(!fixture.control<QRadioButton>("Option1")->isChecked());
}

void TestStartupSequence::skin_data()
{
    QTest::addColumn<QString>("skin"); // "none", a style sheet, or "unreadable"
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("absent") << "none" << QList<int>{};
    QTest::newRow("style sheet") << "QPushButton { color: #123456; }" << QList<int>{};
    // The "unreadable" skin is a folder made at the skin file's path, so reading it fails and one
    // report follows.
    QTest::newRow("unreadable") << "unreadable" << QList<int>{100};
}

void TestStartupSequence::skin()
{
    QFETCH(QString, skin);
    QFETCH(QList<int>, lines);

    WindowFixture fixture;
    if (skin == QStringLiteral("unreadable"))
        QVERIFY(QDir(fixture.programFolder.path()).mkpath(QStringLiteral("x/o.cjs")));
    else if (skin != QStringLiteral("none"))
        fixture.putProgramFile(QStringLiteral("x/o.cjs"), skin.toUtf8());
    MainWindow& form = fixture.start();

    QCOMPARE(fixture.reportedLines(), lines);
    // With no skin file, the form and the listed buttons and frames are painted white. With any
    // skin file, readable or not, they take the application palette's Button color.
    const QColor expected = skin == QStringLiteral("none")
        ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button);
    // The two expected colours must differ, or the comparisons below could not tell the rows
    // apart.
    QVERIFY(QApplication::palette().color(QPalette::Button) != QColor(Qt::white));
    const QList<QWidget*> painted{&form, fixture.control<QWidget>("Option1"),
                                  fixture.control<QWidget>("Option2"), fixture.control<QWidget>("Frame1"),
                                  fixture.control<QWidget>("Frame2"), fixture.control<QWidget>("Frame3")};
    for (QWidget* widget : painted)
        QCOMPARE(widget->palette().color(QPalette::Window), expected);
    // Only the style-sheet row starts with 'Q', so only it expects the form's style sheet to be
    // the file's text; the other rows expect none.
    QCOMPARE(form.styleSheet(), skin.startsWith(QLatin1Char('Q')) ? skin : QString());
    // Start-up went on after the skin.
    QCOMPARE(form.windowTitle(), QStringLiteral("Tessaloop"));
}

void TestStartupSequence::handPointerFile_data()
{
    QTest::addColumn<QString>("file"); // "none", "generated" or "corrupt"
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("absent is no failure") << "none" << false << QList<int>{};
    QTest::newRow("drawn by the build") << "generated" << true << QList<int>{};
    QTest::newRow("corrupt") << "corrupt" << false << QList<int>{104};
}

void TestStartupSequence::handPointerFile()
{
    QFETCH(QString, file);
    QFETCH(bool, loaded);
    QFETCH(QList<int>, lines);

    WindowFixture fixture;
    // The corrupt row passes its length, 14, because the bytes begin with zeros, where a
    // QByteArray built from the literal alone would stop.
    if (file == QStringLiteral("generated"))
        fixture.putGeneratedHandPointer();
    else if (file == QStringLiteral("corrupt"))
        fixture.putProgramFile(QStringLiteral("HAND-M.CUR"), QByteArray("\0\0\2\0\1\0garbage", 14));
    MainWindow& form = fixture.start();
    QCOMPARE(fixture.reportedLines(), lines);
    // An absent file gives no hand cursor and no report; only the corrupt one is reported.
    QCOMPARE(form.pointerRules().hasHandCursor(), loaded);
}

void TestStartupSequence::sampleListIsRecordedWhileSnapshotIsEmpty_data()
{
    QTest::addColumn<QString>("storedSnapshot");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<int>("calls");
    // The hook is called while Snapshot stays empty. A hook that records "list" is called once,
    // one that records nothing is called twice, and an already stored snapshot means no call.
    QTest::newRow("first run, samples found") << "" << "list" << 1;
    QTest::newRow("first run, no samples") << "" << "" << 2;
    QTest::newRow("already recorded") << "list" << "other" << 0;
}

void TestStartupSequence::sampleListIsRecordedWhileSnapshotIsEmpty()
{
    QFETCH(QString, storedSnapshot);
    QFETCH(QString, recorded);
    QFETCH(int, calls);

    WindowFixture fixture;
    if (!storedSnapshot.isEmpty())
        fixture.settings.values.insert(QStringLiteral("Snapshot"), storedSnapshot);
    int called = 0;
    // Counts each call and writes Snapshot only when the row gives a value, as a hook that found
    // samples would.
    fixture.hooks.recordSampleList = [&] {
        ++called;
        if (!recorded.isEmpty())
            fixture.settings.write(QStringLiteral("Snapshot"), recorded);
    };
    fixture.start();
    QCOMPARE(called, calls);
}

void TestStartupSequence::windowIconComesFromTheProgramFolder()
{
    WindowFixture fixture;
    // TESSALOOP_PROGRAM_DIR comes from the build; the image is copied into the fixture's program
    // folder because start-up looks for it there.
    QFile drawn(QStringLiteral(TESSALOOP_PROGRAM_DIR "/tessaloop.png"));
    QVERIFY(drawn.open(QIODevice::ReadOnly));
    fixture.putProgramFile(QStringLiteral("tessaloop.png"), drawn.readAll());
    MainWindow& form = fixture.start();
    QVERIFY(!form.windowIcon().isNull());
    // Getting a 32×32 pixmap for 32 pixels shows that a usable image was loaded, not merely a
    // non-null icon.
    QCOMPARE(form.windowIcon().pixmap(32).size(), QSize(32, 32));
}

void TestStartupSequence::homePageOpensOnlyOnSeven_data()
{
    QTest::addColumn<int>("draw");
    QTest::addColumn<bool>("opened");
    // The draw hook stands in for start-up's draw from 1 to 100; the rows take both ends and 7,
    // the only draw that opens the page.
    QTest::newRow("1") << 1 << false;
    QTest::newRow("7") << 7 << true;
    QTest::newRow("100") << 100 << false;
}

void TestStartupSequence::homePageOpensOnlyOnSeven()
{
    QFETCH(int, draw);
    QFETCH(bool, opened);
    WindowFixture fixture;
    fixture.hooks.drawOneToHundred = [draw] { return draw; };
    fixture.start();
    QCOMPARE(fixture.dialogs.openedPages,
             opened ? QList<QUrl>{QUrl(QStringLiteral("https://tessaloop.org/"))} : QList<QUrl>{});
    // Opening the page, or not, leaves no message behind.
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

QTEST_MAIN(TestStartupSequence)
#include "tst_startupsequence.moc"
