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
    return accessible ? accessible->text(kind) : QString();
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

QTEST_MAIN(TestMainWindowControls)
#include "tst_mainwindowcontrols.moc"
