/*
 * Checks what a screen reader gets from the window through Qt's accessibility interface. Every
 * focusable visible control must be in a fixed list, each listed control must have a name, and the
 * captionless ones must carry set names. No name may be announced twice in the accessible tree,
 * and the frames and the bitrate box must report the expected role, name and value. init builds a
 * fresh window, shown with no entries, before each test runs, so no test sees another's changes.
 */
#include "gui/MainWindowControls.h"

#include "WindowFixture.h"

#include <QAccessible>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// Every control of the window that takes the keyboard's focus, and the bar.
const QStringList interactiveControls{
    QStringLiteral("ListView1"),    QStringLiteral("PushButton3"),  QStringLiteral("PushButton5"),
    QStringLiteral("PushButton1"),  QStringLiteral("PushButton4"),  QStringLiteral("PushButton10"),
    QStringLiteral("PushButton11"), QStringLiteral("Combo1"),       QStringLiteral("Option1"),
    QStringLiteral("Text1"),        QStringLiteral("PushButton12"), QStringLiteral("Option2"),
    QStringLiteral("PushButton2"),  QStringLiteral("ProgressBar1")};

QString accessibleText(QWidget* widget, QAccessible::Text kind)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // A widget with no accessible interface reads as an empty name, which the name tests count as
    // a failure.
    return accessible ? accessible->text(kind) : QString();
}

// The names a screen reader may announce: those in the window's accessible
// tree, depth first, the closed list of the bitrate box included.
void collectAnnounced(QAccessibleInterface* node, QStringList& announced)
{
    const QString name = node->text(QAccessible::Name);
    // Only non-empty names count, so the nameless Frame1 and Frame2 announce nothing and the
    // bitrate caption is met once, on Combo1.
    if (!name.isEmpty())
        announced.append(name);
    for (int i = 0; i < node->childCount(); ++i)
        collectAnnounced(node->child(i), announced);
}

} // namespace

// What a screen reader reads of the window's controls, through Qt's
// accessibility interface (AT-SPI on Linux).
class TestMainWindowControls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void everyInteractiveControlIsListed();
    void everyInteractiveControlHasAName_data();
    void everyInteractiveControlHasAName();
    void controlsWithoutACaptionAreNamed_data();
    void controlsWithoutACaptionAreNamed();
    void eachNameIsAnnouncedOnce();
    void framesAndTheBitrateBoxAreAnnouncedByCaption_data();
    void framesAndTheBitrateBoxAreAnnouncedByCaption();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestMainWindowControls::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->showWithEntries({});
}

void TestMainWindowControls::everyInteractiveControlIsListed()
{
    for (QWidget* widget : m_fixture->form->findChildren<QWidget*>()) {
        // A control that takes focus but is missing from interactiveControls fails here, and the
        // message names it; hidden widgets and those with no focus are skipped.
        if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(m_fixture->form.get()))
            QVERIFY2(interactiveControls.contains(widget->objectName()), qPrintable(widget->objectName()));
    }
}

void TestMainWindowControls::everyInteractiveControlHasAName_data()
{
    QTest::addColumn<QString>("control");
    for (const QString& name : interactiveControls)
        QTest::newRow(qPrintable(name)) << name;
}

void TestMainWindowControls::everyInteractiveControlHasAName()
{
    QFETCH(QString, control);
    // control looks a widget up by its object name; a null result fails the check below.
    auto* widget = m_fixture->control<QWidget>(qPrintable(control));
    QVERIFY(widget);
    QVERIFY(!accessibleText(widget, QAccessible::Name).isEmpty());
}

void TestMainWindowControls::controlsWithoutACaptionAreNamed_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("the list") << "ListView1" << "Files to join, in order";
    QTest::newRow("the output folder") << "Text1" << "Output folder";
    QTest::newRow("its \"...\" button") << "PushButton12" << "Choose the output folder";
    QTest::newRow("the bar") << "ProgressBar1" << "Join progress";
}

void TestMainWindowControls::controlsWithoutACaptionAreNamed()
{
    QFETCH(QString, control);
    QTEST(accessibleText(m_fixture->control<QWidget>(qPrintable(control)), QAccessible::Name), "name");
}

void TestMainWindowControls::eachNameIsAnnouncedOnce()
{
    QStringList announced;
    collectAnnounced(QAccessible::queryAccessibleInterface(m_fixture->form.get()), announced);
    QStringList repeated;
    for (const QString& name : announced) {
        // A name is added once however many times it repeats, so the message lists each repeat a
        // single time.
        if (announced.count(name) > 1 && !repeated.contains(name))
            repeated.append(name);
    }
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QStringLiteral(", "))));
    // The bitrate box still offers its items to browse.
    QVERIFY(announced.contains(QStringLiteral("8 kbps")));
}

void TestMainWindowControls::framesAndTheBitrateBoxAreAnnouncedByCaption_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("the bitrate box") << "Combo1" << QAccessible::ComboBox << "Kilobits Per Second Option"
                                     << "128 kbps";
    // Frame2 hands its caption to Combo1 and, like the captionless Frame1, reports the Client role
    // with no name or value; Frame3 keeps the Grouping role and its caption. Combo1's value, 128
    // kbps, is the choice the freshly started window shows.
    QTest::newRow("its frame, whose caption it carries") << "Frame2" << QAccessible::Client << "" << "";
    QTest::newRow("the save options") << "Frame3" << QAccessible::Grouping << "Save Option" << "";
    QTest::newRow("the output folder's captionless row") << "Frame1" << QAccessible::Client << "" << "";
}

void TestMainWindowControls::framesAndTheBitrateBoxAreAnnouncedByCaption()
{
    QFETCH(QString, control);
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(m_fixture->control<QWidget>(qPrintable(control)));
    QVERIFY(accessible);
    // QTEST compares each reading against the column of the same name in the current row.
    QTEST(accessible->role(), "role");
    QTEST(accessible->text(QAccessible::Name), "name");
    QTEST(accessible->text(QAccessible::Value), "value");
}

QTEST_MAIN(TestMainWindowControls)
#include "tst_mainwindowcontrols.moc"
