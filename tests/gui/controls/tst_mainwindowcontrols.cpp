#include "gui/controls/MainWindowControls.h"

#include "WindowFixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QtTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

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

// The names a screen reader may announce: those in the window's accessible
// tree, depth first, the closed list of the bitrate box included.
void collectAnnounced(QAccessibleInterface* node, QStringList& announced)
{
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty())
        announced.append(name);
    for (int i = 0; i < node->childCount(); ++i)
        collectAnnounced(node->child(i), announced);
}

// What a screen reader is told: each event's kind and the text it carries
// (a new value, the inserted text, or the name of the item it is about).
struct HeardEvent {
    QAccessible::Event kind;
    QString text;
};
QList<HeardEvent> heardEvents;

void hearEvent(QAccessibleEvent* event)
{
    QString text;
    if (event->type() == QAccessible::ValueChanged)
        text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    else if (event->type() == QAccessible::TextUpdated)
        text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
    else if (QAccessibleInterface* about = event->accessibleInterface())
        text = about->text(QAccessible::Name);
    heardEvents.append({event->type(), text});
}

bool heard(QAccessible::Event kind, const QString& text)
{
    return std::any_of(heardEvents.cbegin(), heardEvents.cend(),
                       [&](const HeardEvent& event) { return event.kind == kind && event.text == text; });
}

// A screen reader at work while it lives: Qt sends accessibility events
// only while the platform says one is, and here they go to heardEvents.
// The offscreen platform is told so through Qt's platform interface, as
// Qt's own accessibility tests do.
struct ListeningReader {
    ListeningReader()
    {
        heardEvents.clear();
        QAccessible::installUpdateHandler(hearEvent);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    ~ListeningReader()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }
    Q_DISABLE_COPY_MOVE(ListeningReader)
};

// The items that the bitrate box's list reports as selected.
QStringList selectedItems(QAccessibleInterface* combo)
{
    QStringList names;
    QAccessibleInterface* list = combo->child(0);
    if (!list || !list->tableInterface())
        return names;
    for (QAccessibleInterface* cell : list->tableInterface()->selectedCells())
        names.append(cell->text(QAccessible::Name));
    return names;
}

QString textOf(QAccessibleInterface* accessible)
{
    QAccessibleTextInterface* text = accessible->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text interface)");
}

enum class BitrateChange { StartupRestore, Keyboard, Mouse };

} // namespace

Q_DECLARE_METATYPE(BitrateChange)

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
    void bitrateIsReadByEveryRouteAndFollowsAChange_data();
    void bitrateIsReadByEveryRouteAndFollowsAChange();
    void listClosedWithoutAChoiceSelectsTheValueAgain();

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

void TestMainWindowControls::eachNameIsAnnouncedOnce()
{
    QStringList announced;
    collectAnnounced(QAccessible::queryAccessibleInterface(m_fixture->form.get()), announced);
    QStringList repeated;
    for (const QString& name : announced) {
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
    QTEST(accessible->role(), "role");
    QTEST(accessible->text(QAccessible::Name), "name");
    QTEST(accessible->text(QAccessible::Value), "value");
}

void TestMainWindowControls::bitrateIsReadByEveryRouteAndFollowsAChange_data()
{
    QTest::addColumn<BitrateChange>("change");
    QTest::addColumn<QString>("value");
    QTest::newRow("restored at start-up") << BitrateChange::StartupRestore << "192 kbps";
    QTest::newRow("by keyboard") << BitrateChange::Keyboard << "112 kbps";
    QTest::newRow("by mouse") << BitrateChange::Mouse << "320 kbps";
}

// A reader reads the chosen rate as the box's value, as its text and as the
// selected item of its list, and hears a change with the new rate on each
// of these routes. The name stays the caption; the list stays closed.
void TestMainWindowControls::bitrateIsReadByEveryRouteAndFollowsAChange()
{
    QFETCH(BitrateChange, change);
    QFETCH(QString, value);
    ListeningReader reader;
    if (change == BitrateChange::StartupRestore) {
        m_fixture = std::make_unique<WindowFixture>();
        m_fixture->settings.write(QStringLiteral("kbps"), value);
        m_fixture->showWithEntries({});
    }
    auto* combo = m_fixture->control<QComboBox>("Combo1");
    QAbstractItemView* list = combo->view();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    if (change == BitrateChange::Keyboard) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
    } else if (change == BitrateChange::Mouse) {
        combo->showPopup();
        QTRY_VERIFY(list->isVisible());
        // The open list takes no click until a double-click's time has
        // passed: it could be the end of the click that opened it.
        QTest::qWait(QApplication::doubleClickInterval());
        const QModelIndex item = list->model()->index(combo->findText(value), 0);
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    }
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentText(), value);

    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Kilobits Per Second Option"));
    QCOMPARE(accessible->text(QAccessible::Value), value);
    QCOMPARE(textOf(accessible), value);
    QCOMPARE(selectedItems(accessible), QStringList{value});
    QVERIFY2(heard(QAccessible::ValueChanged, value), "the new value");
    QVERIFY2(heard(QAccessible::TextUpdated, value), "the new text");
    QVERIFY2(heard(QAccessible::SelectionAdd, value), "the newly selected item");
}

// Browsing the open list moves its selection; closing it without a choice
// leaves the value as it was, and the list selects it again.
void TestMainWindowControls::listClosedWithoutAChoiceSelectsTheValueAgain()
{
    ListeningReader reader;
    auto* combo = m_fixture->control<QComboBox>("Combo1");
    QAbstractItemView* list = combo->view();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    combo->showPopup();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(selectedItems(accessible), QStringList{QStringLiteral("112 kbps")});
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());

    QCOMPARE(combo->currentText(), QStringLiteral("128 kbps"));
    QTRY_COMPARE(selectedItems(accessible), QStringList{QStringLiteral("128 kbps")});
    QVERIFY2(heard(QAccessible::SelectionAdd, QStringLiteral("128 kbps")), "the value selected again");
}

QTEST_MAIN(TestMainWindowControls)
#include "tst_mainwindowcontrols.moc"
