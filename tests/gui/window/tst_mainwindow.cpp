/*
 * Checks the main window as a whole through WindowFixture: each control's class, parent, place,
 * caption and font, and the fixed white window under any desktop palette. It checks how clicks and
 * keystrokes are written to fixture.settings and brought back by a second fixture started on a
 * copy of those values, and what the join, folder scan, sample loading and add buttons do. The
 * window's dialogs take their answers in turn from the queues in fixture.dialogs and record the
 * messages and titles they show, which the tests read afterwards. A click that starts a join or a
 * scan returns once it has ended, and timers fired in between act while it runs.
 */
#include "gui/controls/PictureButton.h"
#include "gui/window/MainWindow.h"
#include "gui/window/StartupSequence.h"

#include "AudioMakers.h"
#include "AudioReadings.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QMimeData>
#include <QTreeView>
#include <QtTest>

#include "filelist/SampleFiles.h"

using namespace tessaloop;
using namespace tessaloop::testing;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsStandWhereTheLayoutSays_data();
    void controlsStandWhereTheLayoutSays();
    void captionsFitTheirControls();
    void windowIsFixedWithMinimiseOnly();
    void staysWhiteWithDarkTextUnderAnyTheme_data();
    void staysWhiteWithDarkTextUnderAnyTheme();
    void listViewShowsTheFileList();
    void saveOptionClicksAreStored();
    void bitrateChoiceIsStored();
    void outputFolderIsStoredPerKeystrokeAndRestoredEmpty();
    void joinControlsReadTheWindow();
    void startJoiningRunsTheJoin();
    void startJoiningWithAnEmptyList();
    void startJoiningWithAMissingDesktopFolder();
    void movesKeepTheMovedEntrySelected_data();
    void movesKeepTheMovedEntrySelected();
    void listEditsAreRefusedWhileBusy_data();
    void listEditsAreRefusedWhileBusy();
    void scanDuringJoinLeavesTheWindowBusy();
    void addButtonsAppendWhatWasChosen();
    void samplesLoadedTwiceAreListedOnce();
    void outputFolderButtonFillsText1();
    void hostileNamesShowUnchangedThroughAddsAndJoin();
};

void TestMainWindow::controlsStandWhereTheLayoutSays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points");

    // Each row gives the control's object name, its class, the object name of its parent (Form1
    // for the window itself), its rectangle in twips, its caption and its font size in points.
    auto row = [](const char* name, const char* className, const char* container, QRect twips,
                  const char* text, double points) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className)
                            << QString::fromLatin1(container) << twips << QString::fromUtf8(text)
                            << points;
    };
    // Twips are divided by 15 and rounded: ListView1's 120, 120, 6840, 2535 become 8, 8, 456 and
    // 169 pixels.
    row("ListView1", "QTreeView", "Form1", {120, 120, 6840, 2535}, "", 9);
    row("PushButton3", "tessaloop::PictureButton", "Form1", {7080, 120, 840, 1200}, "Move Up", 11.25);
    row("PushButton5", "tessaloop::PictureButton", "Form1", {7080, 1440, 840, 1200}, "Move Down", 11.25);
    row("PushButton1", "QPushButton", "Form1", {120, 2750, 3840, 405}, "Add MP3 File(s)", 11.25);
    row("PushButton4", "QPushButton", "Form1", {4080, 2750, 3840, 405}, "Add All MP3 File(s) In Folder", 11.25);
    row("PushButton10", "QPushButton", "Form1", {120, 3260, 3840, 405}, "Clear List", 11.25);
    row("PushButton11", "QPushButton", "Form1", {4080, 3260, 3840, 405}, "Load Sample/Example Files", 11.25);
    row("Frame2", "QGroupBox", "Form1", {120, 3720, 7800, 800}, "Kilobits Per Second Option", 9);
    row("Combo1", "QComboBox", "Frame2", {240, 300, 7320, 345}, "", 9);
    row("Frame3", "QGroupBox", "Form1", {120, 4590, 7800, 1815}, "Save Option", 9);
    row("Option1", "QRadioButton", "Frame3", {240, 300, 3615, 255}, "Save results to this folder:", 9);
    // Frame1 sits inside Frame3 and holds Text1 and PushButton12, so its rectangle is counted from
    // Frame3's corner, as geometry is relative to the parent.
    row("Frame1", "QGroupBox", "Frame3", {480, 510, 6840, 810}, "", 9);
    row("Text1", "QLineEdit", "Frame1", {240, 300, 5670, 345}, "", 9);
    row("PushButton12", "QPushButton", "Frame1", {6000, 300, 600, 345}, "...", 11.25);
    row("Option2", "QRadioButton", "Frame3", {240, 1410, 3615, 255}, "Save results in folder of original file", 9);
    row("PushButton2", "QPushButton", "Form1", {120, 6520, 7800, 405}, "Start Joining", 11.25);
    row("ProgressBar1", "tessaloop::PlainTextProgressBar", "Form1", {120, 7040, 7800, 405}, "Progress Bar", 9);
}

void TestMainWindow::controlsStandWhereTheLayoutSays()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    QFETCH(double, points);

    WindowFixture fixture;
    fixture.start();
    auto* control = fixture.form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    const QWidget* parent = control->parentWidget();
    // Controls placed straight on the window report Form1, the name the rows use for it.
    QCOMPARE(parent == fixture.form.get() ? QStringLiteral("Form1") : parent->objectName(), container);
    // PushButton3's 7080, 120, 840, 1200 twips give 472, 8, 56 and 80 pixels.
    const QRect pixels(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0),
                       qRound(twips.width() / 15.0), qRound(twips.height() / 15.0));
    QCOMPARE(control->geometry(), pixels);

    QString shown;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        shown = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        shown = box->title();
    else if (auto* bar = qobject_cast<QProgressBar*>(control))
        shown = bar->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        shown = edit->text().isEmpty() ? QString() : QStringLiteral("(restored)");
    // Text1 has no caption; it must start holding the restored output folder, so any non-empty
    // text passes and an empty one fails.
    QCOMPARE(shown, name == QStringLiteral("Text1") ? QStringLiteral("(restored)") : text);

    // "Arial" must come out as a real bold face of that size.
    const QFontInfo font(control->font());
    QVERIFY2(font.bold(), qPrintable(font.family()));
    QCOMPARE(font.pointSizeF(), points);
    // Every control must use the Liberation Sans face, bold, at its row's size of 9 or 11.25
    // points.
    QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
}

void TestMainWindow::captionsFitTheirControls()
{
    WindowFixture fixture;
    fixture.start();
    for (QPushButton* button : fixture.form->controls().pushButtons()) {
        // A picture button wraps its caption, so its widest wrapped line is measured; other
        // buttons are measured on one line, and both need 4 pixels to spare.
        const int needed = qobject_cast<PictureButton*>(button)
            ? button->fontMetrics().boundingRect(button->rect(), Qt::TextWordWrap, button->text()).width()
            : button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(needed + 4 <= button->width(), qPrintable(button->objectName()));
    }
    for (auto* option : {fixture.control<QRadioButton>("Option1"), fixture.control<QRadioButton>("Option2")})
        QVERIFY2(option->sizeHint().width() <= option->width(), qPrintable(option->objectName()));
    auto* combo = fixture.control<QComboBox>("Combo1");
    // Item 0, "Same bit rate as input file" as bitrateChoiceIsStored shows, must fit with more
    // than 30 pixels of the box to spare.
    QVERIFY(combo->fontMetrics().horizontalAdvance(combo->itemText(0)) < combo->width() - 30);
}

void TestMainWindow::windowIsFixedWithMinimiseOnly()
{
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    // Minimum and maximum are both 536 by 504, so the window cannot be resized; at 15 twips a
    // pixel that is 8040 by 7560 twips.
    QCOMPARE(form.minimumSize(), QSize(536, 504));
    QCOMPARE(form.maximumSize(), QSize(536, 504));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    form.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint middle = form.screen()->availableGeometry().center();
    // The frame's width is unknown until the window is shown.
    QVERIFY(qAbs(form.frameGeometry().center().x() - middle.x()) <= 8);
    QVERIFY(qAbs(form.frameGeometry().center().y() - middle.y()) <= 8);
}

namespace {

// A desktop theme, as Qt's GTK theme gives it: a palette for the
// application and one for each kind of control.
void setDesktopPalette(const QPalette& palette)
{
    // A class palette wins over the application palette for widgets of that class, so each listed
    // kind is darkened too, not just the window.
    QApplication::setPalette(palette);
    for (const char* kind : {"QAbstractButton", "QRadioButton", "QGroupBox", "QAbstractItemView", "QHeaderView",
                             "QLineEdit", "QLabel"})
        QApplication::setPalette(palette, kind);
}

void setDarkDesktopPalette()
{
    QPalette dark;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, QColor(40, 40, 40));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(210, 210, 210));
    setDesktopPalette(dark);
}

bool isDark(const QColor& color)
{
    // Lightness runs from 0 to 255; below 100 counts as dark and above 200 as light, and the gap
    // between means a mid grey passes neither test.
    return color.lightness() < 100;
}

bool isLight(const QColor& color)
{
    return color.lightness() > 200;
}

} // namespace

void TestMainWindow::staysWhiteWithDarkTextUnderAnyTheme_data()
{
    QTest::addColumn<bool>("darkBeforeStart");
    QTest::addColumn<bool>("darkAfterStart");
    QTest::newRow("plain desktop") << false << false;
    QTest::newRow("dark desktop") << true << false;
    QTest::newRow("desktop turns dark while the window is open") << false << true;
}

// The desktop's theme gives the application its palette; the window keeps
// its own white look: no light text on the white frames, no dark bands
// behind the options, no dark list.
void TestMainWindow::staysWhiteWithDarkTextUnderAnyTheme()
{
    QFETCH(bool, darkBeforeStart);
    QFETCH(bool, darkAfterStart);
    const QPalette saved = QApplication::palette();
    // The guard puts the saved palettes back even when a check fails, so later rows start from the
    // plain desktop.
    const auto restore = qScopeGuard([&] { setDesktopPalette(saved); });
    if (darkBeforeStart)
        setDarkDesktopPalette();
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    // Darkening after the window is up checks that the window keeps its white look when the
    // desktop changes under it.
    if (darkAfterStart)
        setDarkDesktopPalette();

    QCOMPARE(form.palette().color(form.backgroundRole()), QColor(Qt::white));
    for (const char* name : {"Frame1", "Frame2", "Frame3", "Option1", "Option2"}) {
        auto* widget = fixture.control<QWidget>(name);
        // Frames and options fill their own background, so the white must come from their own
        // palette, not from the window behind them.
        QVERIFY2(widget->autoFillBackground(), name);
        QCOMPARE(widget->palette().color(widget->backgroundRole()), QColor(Qt::white));
        QVERIFY2(isDark(widget->palette().color(widget->foregroundRole())), name);
        QVERIFY2(isDark(widget->palette().color(QPalette::WindowText)), name); // a frame's title
    }
    auto* list = fixture.control<QTreeView>("ListView1");
    QVERIFY(isLight(list->palette().color(QPalette::Base)) && isDark(list->palette().color(QPalette::Text)));
    // Every push button must keep a light face with dark text.
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        QVERIFY2(isLight(button->palette().color(QPalette::Button)), qPrintable(button->objectName()));
        QVERIFY2(isDark(button->palette().color(QPalette::ButtonText)), qPrintable(button->objectName()));
    }
    auto* folder = fixture.control<QLineEdit>("Text1");
    QVERIFY(isLight(folder->palette().color(QPalette::Base)) && isDark(folder->palette().color(QPalette::Text)));
}

void TestMainWindow::listViewShowsTheFileList()
{
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    QTreeView& view = form.listView();
    // The view shows the file list model itself, so an append to fileList shows at once in row 0.
    QCOMPARE(view.model(), &form.fileList());
    QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!view.rootIsDecorated());
    QCOMPARE(view.textElideMode(), Qt::ElideNone);
    QCOMPARE(view.toolTip(),
             QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                            "right and out of window to reveal full names."));
    form.fileList().append(QStringLiteral("/music/a.mp3"));
    QCOMPARE(view.model()->index(0, 0).data().toString(), QStringLiteral("/music/a.mp3"));
}

void TestMainWindow::saveOptionClicksAreStored()
{
    WindowFixture fixture;
    fixture.start();
    auto* option1 = fixture.control<QRadioButton>("Option1");
    auto* option2 = fixture.control<QRadioButton>("Option2");
    auto* frame1 = fixture.control<QGroupBox>("Frame1");

    QTest::mouseClick(option2, Qt::LeftButton, {}, QPoint(6, option2->height() / 2));
    QVERIFY(option2->isChecked() && !option1->isChecked());
    // Options are stored as the strings True and False.
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Option1")), QStringLiteral("False"));
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Option2")), QStringLiteral("True"));
    // Saving beside the original file disables Frame1 and, with it, the folder text and its
    // button.
    QVERIFY(!frame1->isEnabled());
    QVERIFY(!fixture.control<QLineEdit>("Text1")->isEnabled());
    QVERIFY(!fixture.control<QPushButton>("PushButton12")->isEnabled());

    option1->click();
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Option1")), QStringLiteral("True"));
    // A click on the selected option stores again, over another copy's write.
    fixture.settings.values.insert(QStringLiteral("Option2"), QStringLiteral("True"));
    option1->click();
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Option2")), QStringLiteral("False"));
    QVERIFY(frame1->isEnabled());

    // The next start restores the last click.
    option2->click();
    WindowFixture next;
    // A second fixture started on a copy of the first one's settings plays the next start of the
    // program.
    next.settings.values = fixture.settings.values;
    next.start();
    QVERIFY(next.control<QRadioButton>("Option2")->isChecked());
    QVERIFY(!next.control<QGroupBox>("Frame1")->isEnabled());
}

void TestMainWindow::bitrateChoiceIsStored()
{
    WindowFixture fixture;
    fixture.start();
    auto* combo = fixture.control<QComboBox>("Combo1");
    QVERIFY(!combo->isEditable());
    combo->setCurrentIndex(3);
    // The setting holds the item's text, not its position: index 3 stores "224 kbps", index 0 the
    // same-rate choice.
    QCOMPARE(fixture.settings.values.value(QStringLiteral("kbps")), QStringLiteral("224 kbps"));
    combo->setCurrentIndex(0);
    QCOMPARE(fixture.settings.values.value(QStringLiteral("kbps")),
             QStringLiteral("Same bit rate as input file"));
}

void TestMainWindow::outputFolderIsStoredPerKeystrokeAndRestoredEmpty()
{
    WindowFixture fixture;
    fixture.start();
    auto* text1 = fixture.control<QLineEdit>("Text1");
    text1->clear();
    // Clearing stores an empty string rather than removing the key; "absent" would come back only
    // if there were no key at all.
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Text1"), QStringLiteral("absent")), QString());
    // Each keystroke is stored at once, "/" and then "/tmp", with no wait for the edit to finish.
    QTest::keyClick(text1, Qt::Key_Slash);
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Text1")), QStringLiteral("/"));
    QTest::keyClicks(text1, QStringLiteral("tmp"));
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Text1")), QStringLiteral("/tmp"));
    text1->clear();

    WindowFixture next;
    next.settings.values = fixture.settings.values;
    next.start();
    // A stored empty folder comes back empty, not replaced by the folder offered when nothing is
    // stored.
    QCOMPARE(next.control<QLineEdit>("Text1")->text(), QString());
}

void TestMainWindow::joinControlsReadTheWindow()
{
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    JoinControls& controls = form.joinControls();
    form.fileList().append(QStringLiteral("/a/1.mp3"));
    form.fileList().append(QStringLiteral("/a/2.mp3"));
    QCOMPARE(controls.fileCount(), 2);
    // fileAt counts from 1, so 2 is the second file.
    QCOMPARE(controls.fileAt(2), QStringLiteral("/a/2.mp3"));
    fixture.control<QLineEdit>("Text1")->setText(QStringLiteral("/out/"));
    QCOMPARE(controls.outputFolderText(), QStringLiteral("/out/"));
    fixture.control<QRadioButton>("Option2")->click();
    QVERIFY(!controls.saveToFolderSelected());
    QVERIFY(controls.saveBesideFirstFile());
    // Position 4 reads back as its item text, "192 kbps".
    fixture.control<QComboBox>("Combo1")->setCurrentIndex(4);
    QCOMPARE(controls.bitrateChoicePosition(), 4);
    QCOMPARE(controls.bitrateChoiceText(), QStringLiteral("192 kbps"));

    // The % must show as written; the bar shows the set text rather than a percentage.
    controls.progress().setText(QStringLiteral("Processing: 100% done.mp3"));
    QCOMPARE(fixture.control<QProgressBar>("ProgressBar1")->text(), QStringLiteral("Processing: 100% done.mp3"));
    // setBusy on the controls is what the window reports through isBusy, and it brings up the
    // hourglass.
    controls.setBusy(true);
    QVERIFY(form.isBusy());
    QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    controls.setBusy(false);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

void TestMainWindow::startJoiningRunsTheJoin()
{
    QTemporaryDir work;
    const QString first = work.filePath(QStringLiteral("one.mp3"));
    const QString second = work.filePath(QStringLiteral("two.mp3"));
    QVERIFY(makeTone(first, {0.4, 44100, 1, 96, 440}));
    QVERIFY(makeTone(second, {0.4, 48000, 2, 128, 660}));
    const QString outFolder = work.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(outFolder));

    WindowFixture fixture;
    MainWindow& form = fixture.start();
    form.joinJob().setEntryPause(std::chrono::milliseconds(20));
    form.fileList().append(first);
    form.fileList().append(second);
    fixture.control<QLineEdit>("Text1")->setText(outFolder + QDir::separator());
    // The bitrate is chosen by its item text, so the test does not depend on the list's order.
    fixture.control<QComboBox>("Combo1")->setCurrentIndex(bitrateItems().indexOf(QStringLiteral("64 kbps")));

    QTest::mouseClick(fixture.control<QPushButton>("PushButton2"), Qt::LeftButton);

    QCOMPARE(fixture.dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(fixture.dialogs.messages.first().title, QString()); // the application's title
    QVERIFY(!form.isBusy());
    QVERIFY(!form.joinJob().isJoining());
    // With Text1 ending in a separator, the join writes Joined.mp3 inside that folder.
    const AudioInfo joined = readAudioInfo(QDir(outFolder).filePath(QStringLiteral("Joined.mp3")));
    // Two channels and 48000 match the second tone's figures, 64 is the chosen bitrate, and more
    // than 0.7 seconds needs both 0.4-second tones.
    QCOMPARE(joined.channels, 2);
    QCOMPARE(joined.sampleRate, 48000);
    QCOMPARE(joined.kbps, 64);
    QVERIFY(joined.seconds > 0.7);
}

void TestMainWindow::startJoiningWithAnEmptyList()
{
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    fixture.control<QPushButton>("PushButton2")->click();
    // An empty list is answered with a message and no join, and the window is left idle.
    QCOMPARE(fixture.dialogs.messageTexts(), QStringList{QStringLiteral("No files added.")});
    QVERIFY(!form.isBusy());
}

// A user without a desktop folder: start-up still offers it, and the join
// refuses it with its message, creating nothing.
void TestMainWindow::startJoiningWithAMissingDesktopFolder()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // HOME points at an empty folder and the configuration folder is moved under it, so nothing of
    // the real home is read or written.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    // The guard puts both variables back even when a check fails.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    // With no stored folder, the window offers HOME's Desktop with a separator, though that folder
    // does not exist.
    QCOMPARE(form.joinControls().outputFolderText(), home.filePath(QStringLiteral("Desktop")) + QDir::separator());
    form.fileList().append(home.filePath(QStringLiteral("a.mp3")));

    fixture.control<QPushButton>("PushButton2")->click();

    QCOMPARE(fixture.dialogs.messageTexts(),
             QStringList{QStringLiteral("Folder does not exist. Please select another folder.")});
    QVERIFY(!form.isBusy());
    // The refused join leaves the temporary home empty, hidden entries included: no Desktop
    // folder, no joined file, no configuration files.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

namespace {

const QStringList abcd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

int selectedRow(MainWindow& form)
{
    const QModelIndexList rows = form.listView().selectionModel()->selectedRows();
    // Counts from 1 like clickRow, with 0 when nothing is selected.
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

} // namespace

void TestMainWindow::movesKeepTheMovedEntrySelected_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("selectedAfter");
    const QStringList acbd{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("D")};
    // Up from 3 and down from 2 both exchange B and C, and the moved entry stays selected at its
    // new row.
    QTest::newRow("up from 3") << "PushButton3" << 3 << acbd << 2;
    QTest::newRow("down from 2") << "PushButton5" << 2 << acbd << 3;
    // At either end the move does nothing and the selection stays put.
    QTest::newRow("up from the first") << "PushButton3" << 1 << abcd << 1;
    QTest::newRow("down from the last") << "PushButton5" << 4 << abcd << 4;
}

void TestMainWindow::movesKeepTheMovedEntrySelected()
{
    QFETCH(QString, button);
    QFETCH(int, selected);
    QFETCH(QStringList, expected);
    QFETCH(int, selectedAfter);
    WindowFixture fixture;
    fixture.showWithEntries(abcd);
    fixture.form->activateWindow();
    fixture.clickRow(selected);
    // Focus starts on the button, so the check below shows that the move hands it back to the
    // list.
    fixture.form->findChild<QPushButton*>(button)->setFocus();

    QTest::mouseClick(fixture.form->findChild<QPushButton*>(button), Qt::LeftButton);

    QCOMPARE(fixture.form->fileList().texts(), expected);
    QCOMPARE(selectedRow(*fixture.form), selectedAfter);
    // QTRY waits, because the focus change may arrive after the click returns.
    QTRY_VERIFY(fixture.form->listView().hasFocus());
}

void TestMainWindow::listEditsAreRefusedWhileBusy_data()
{
    QTest::addColumn<QString>("edit");
    for (const char* edit : {"PushButton3", "PushButton5", "PushButton10", "Delete", "double-click"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

void TestMainWindow::listEditsAreRefusedWhileBusy()
{
    QFETCH(QString, edit);
    WindowFixture fixture;
    fixture.showWithEntries(abcd);
    fixture.clickRow(2);
    // Busy is set after selecting B, so each edit has a target and is refused only because the
    // window is busy, with no message.
    fixture.form->setBusy(true);
    QTreeView& view = fixture.form->listView();
    if (edit == QStringLiteral("Delete"))
        QTest::keyClick(&view, Qt::Key_Delete);
    else if (edit == QStringLiteral("double-click"))
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, fixture.rowCentre(2));
    else
        QTest::mouseClick(fixture.form->findChild<QPushButton*>(edit), Qt::LeftButton);
    QCOMPARE(fixture.form->fileList().texts(), abcd);
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

// A folder scan that begins and ends during a join leaves the window busy
// for the join: "Clear List" pressed after the scan is still refused, and
// the join takes every file it counted.
void TestMainWindow::scanDuringJoinLeavesTheWindowBusy()
{
    QTemporaryDir work;
    QStringList tones;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        tones.append(work.filePath(QString::fromLatin1(name)));
        QVERIFY(makeTone(tones.last(), {0.3, 48000, 2, 128, 440}));
    }
    const QString scanned = work.filePath(QStringLiteral("scanned"));
    QVERIFY(QDir().mkpath(scanned));
    QVERIFY(makeTone(QDir(scanned).filePath(QStringLiteral("d.mp3")), {0.3, 48000, 2, 128, 440}));
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    // The join is slowed with setEntryPause at 300 ms so that the 150 ms timer finds it still
    // running.
    form.joinJob().setEntryPause(std::chrono::milliseconds(300));
    form.fileList().appendAll(tones);
    // Text1 has no trailing separator here, yet the joined file is read from inside work.
    fixture.control<QLineEdit>("Text1")->setText(work.path());
    // The scan takes its answers in turn: "mp3" from the text queue, then the scanned folder.
    fixture.dialogs.textAnswers.enqueue(QStringLiteral("mp3"));
    fixture.dialogs.folderAnswers.enqueue(scanned);

    bool busyAfterScan = false;
    // The timer fires inside the join's click: it runs a scan, notes whether the window is still
    // busy, then presses Clear List.
    QTimer::singleShot(150, &form, [&] {
        fixture.control<QPushButton>("PushButton4")->click();
        busyAfterScan = form.isBusy();
        fixture.control<QPushButton>("PushButton10")->click();
    });
    fixture.control<QPushButton>("PushButton2")->click();

    QVERIFY(busyAfterScan);
    // Clear List was refused, and the scan's d.mp3 is added after the three tones.
    QCOMPARE(form.fileList().texts(), tones + QStringList{QDir(scanned).filePath(QStringLiteral("d.mp3"))});
    QCOMPARE(fixture.dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    QVERIFY(!form.isBusy());
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    // Three tones of 0.3 seconds give 0.9; staying within 0.1 of that means d.mp3, added mid-join,
    // was not joined.
    QVERIFY(qAbs(readAudioInfo(work.filePath(QStringLiteral("Joined.mp3"))).seconds - 0.9) < 0.1);
}

void TestMainWindow::addButtonsAppendWhatWasChosen()
{
    QTemporaryDir tree;
    // skip.wav sits beside the MP3s to show that the scan keeps only the extension that was asked
    // for.
    for (const char* name : {"one.mp3", "sub/two.mp3", "skip.wav"}) {
        QDir().mkpath(QFileInfo(tree.filePath(QString::fromLatin1(name))).path());
        QFile file(tree.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    fixture.dialogs.fileAnswers.enqueue({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
    fixture.dialogs.textAnswers.enqueue(QStringLiteral("mp3"));
    fixture.dialogs.folderAnswers.enqueue(tree.path());

    fixture.control<QPushButton>("PushButton1")->click();
    QCOMPARE(fixture.dialogs.fileDialogTitles,
             QStringList{QStringLiteral("Add File(s) - Hold Ctrl to select multiple files")});
    bool busyDuringScan = false;
    // A zero timer fires inside the scan's click, while the scan is under way.
    QTimer::singleShot(0, &form, [&] { busyDuringScan = form.isBusy(); });
    fixture.control<QPushButton>("PushButton4")->click();

    QCOMPARE(form.fileList().texts(),
             (QStringList{QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), tree.filePath(QStringLiteral("one.mp3")),
                          tree.filePath(QStringLiteral("sub/two.mp3"))}));
    QVERIFY(busyDuringScan);
    QVERIFY(!form.isBusy());
    QCOMPARE(fixture.settings.values.value(QStringLiteral("LastFolder")), tree.path());
}

void TestMainWindow::samplesLoadedTwiceAreListedOnce()
{
    WindowFixture fixture;
    const QString samples = sampleFolder(fixture.programFolder.path());
    // Two sample files, each holding one byte, are put in the program's Samples folder, b before
    // a.
    for (const char* name : {"b.mp3", "a.mp3"})
        fixture.putProgramFile(QStringLiteral("Samples/") + QLatin1String(name), "x");
    fixture.hooks.recordSampleList = [&] { recordSampleList(fixture.programFolder.path(), fixture.settings); };
    MainWindow& form = fixture.start();
    // One yes/no answer is taken per click: false on the first, true on the second.
    fixture.dialogs.yesNoAnswers << false << true;

    fixture.control<QPushButton>("PushButton11")->click();
    const QStringList loaded = form.fileList().texts();
    fixture.control<QPushButton>("PushButton11")->click();

    QCOMPARE(loaded.size(), 2);
    QVERIFY(loaded.contains(samples + QStringLiteral("a.mp3")));
    // The second load must leave the list as the first one left it, with no entry listed twice.
    QCOMPARE(form.fileList().texts(), loaded);
    QCOMPARE(fixture.dialogs.questions.size(), 2);
    // The samples folder is shown only once across both clicks.
    QCOMPARE(fixture.dialogs.shownFolders, QStringList{samples});
}

void TestMainWindow::outputFolderButtonFillsText1()
{
    WindowFixture fixture;
    fixture.settings.values.insert(QStringLiteral("LastFolder"), QStringLiteral("/scanned"));
    fixture.start();
    // Two folder answers: /out/put for the first click, then an empty string, the cancel, for the
    // second.
    fixture.dialogs.folderAnswers << QStringLiteral("/out/put") << QString();

    fixture.control<QPushButton>("PushButton12")->click();
    // Text1 gets the chosen folder with a separator added, while LastFolderDot keeps it without
    // one.
    QCOMPARE(fixture.control<QLineEdit>("Text1")->text(), QStringLiteral("/out/put/"));
    QCOMPARE(fixture.settings.values.value(QStringLiteral("Text1")), QStringLiteral("/out/put/"));
    QCOMPARE(fixture.settings.values.value(QStringLiteral("LastFolderDot")), QStringLiteral("/out/put"));
    // The chooser opened at the stored LastFolder, /scanned.
    QCOMPARE(fixture.dialogs.folderDialogStarts, QStringList{QStringLiteral("/scanned")});

    fixture.control<QPushButton>("PushButton12")->click(); // Cancel
    QCOMPARE(fixture.control<QLineEdit>("Text1")->text(), QStringLiteral("/out/put/"));
    // A cancel changes neither the text nor LastFolder.
    QCOMPARE(fixture.settings.values.value(QStringLiteral("LastFolder")), QStringLiteral("/scanned"));
}

// Names that a shell, a pattern or a format string would change reach the
// list, the progress text and the joined file as they are.
void TestMainWindow::hostileNamesShowUnchangedThroughAddsAndJoin()
{
    QTemporaryDir work;
    // The names hold quotes, shell signs, pattern signs, printf-style % sequences, a leading dash,
    // a newline and non-ASCII letters.
    const QStringList names{
        QStringLiteral("blank name \"q\" 'q'.mp3"), QStringLiteral("$HOME `id`;x.mp3"),
        QStringLiteral("*?[ab].mp3"),               QStringLiteral("100%p%d%.mp3"),
        QStringLiteral("-V9 dash.mp3"),             QStringLiteral("new\nline Ünï 日本.mp3")};
    QStringList paths;
    for (const QString& name : names) {
        paths << work.filePath(name);
        QVERIFY2(makeTone(paths.last(), {.seconds = 0.2}), qPrintable(paths.last()));
    }
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    form.joinJob().setEntryPause(std::chrono::milliseconds(30));
    fixture.control<QLineEdit>("Text1")->setText(work.path() + QDir::separator());
    // The first three names reach the list through the add dialog and the rest through a drop, so
    // both ways are checked.
    fixture.dialogs.fileAnswers.enqueue(paths.mid(0, 3));
    fixture.control<QPushButton>("PushButton1")->click();
    QMimeData dropped;
    QList<QUrl> urls;
    for (const QString& path : paths.mid(3))
        urls << QUrl::fromLocalFile(path);
    dropped.setUrls(urls);
    QVERIFY(dragAndDrop(form.listView(), dropped));

    QCOMPARE(form.fileList().texts(), paths);
    for (int row = 0; row < paths.size(); ++row)
        QCOMPARE(form.listView().model()->index(row, 0).data().toString(), paths.at(row));

    QStringList shown;
    QTimer watch;
    // Polled every 5 ms, each change of the bar's text is recorded once.
    connect(&watch, &QTimer::timeout, [&] {
        const QString text = fixture.control<QProgressBar>("ProgressBar1")->text();
        if (shown.isEmpty() || shown.last() != text)
            shown << text;
    });
    watch.start(5);
    fixture.control<QPushButton>("PushButton2")->click();
    watch.stop();

    // Each name must have been shown after "Processing: ", unchanged; the failure message lists
    // everything that was seen.
    for (const QString& name : names)
        QVERIFY2(shown.contains(QStringLiteral("Processing: ") + name), qPrintable(shown.join(u'|')));
    QCOMPARE(fixture.dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    // Six tones of 0.2 seconds give about 1.2, so more than 1.1 means every file was joined.
    QVERIFY(readAudioInfo(work.filePath(QStringLiteral("Joined.mp3"))).seconds > 1.1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
