/*
 * Checks which pointer shape the main window shows as the pointer moves over its controls. Most
 * checks send a synthetic mouse move straight to a named control and read the shape from the
 * window's own cursor, not the control's. Buttons should show a bitmap hand when a generated hand
 * pointer file is present and the arrow otherwise. Frames and the text box always show the arrow,
 * and the busy state forces the wait cursor everywhere until it is cleared.
 */
#include "gui/window/PointerRules.h"

#include "WindowFixture.h"

#include <QEnterEvent>
#include <QPushButton>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

const char* const buttonNames[] = {"PushButton1", "PushButton2", "PushButton3", "PushButton4",
                                   "PushButton5", "PushButton10", "PushButton11", "PushButton12"};
const char* const arrowAreaNames[] = {"Frame1", "Frame2", "Frame3", "Text1"};

void movePointerOver(QWidget& widget)
{
    // The point (2, 2) lies just inside the widget's corner, with the global position mapped from
    // it so that the two agree.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move at once, so the cursor can be checked on the next line without
    // running the event loop.
    QCoreApplication::sendEvent(&widget, &move);
}

} // namespace

class TestPointerRules : public QObject {
    Q_OBJECT
private slots:
    void handOverButtonsArrowElsewhere_data();
    void handOverButtonsArrowElsewhere();
    void busyKeepsTheHourglass();
    void realPointerMoveOverAButton();
};

void TestPointerRules::handOverButtonsArrowElsewhere_data()
{
    QTest::addColumn<bool>("handFile");
    QTest::newRow("hand pointer file") << true;
    QTest::newRow("no hand pointer file") << false;
}

void TestPointerRules::handOverButtonsArrowElsewhere()
{
    QFETCH(bool, handFile);
    WindowFixture fixture;
    if (handFile)
        fixture.putGeneratedHandPointer();
    MainWindow& form = fixture.start();

    // Without the hand file, buttons fall back to the plain arrow.
    const Qt::CursorShape overButton = handFile ? Qt::BitmapCursor : Qt::ArrowCursor;
    for (const char* name : buttonNames) {
        movePointerOver(form); // back to the arrow first
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        movePointerOver(*fixture.control<QPushButton>(name));
        QVERIFY2(form.cursor().shape() == overButton, name);
        if (handFile)
            QCOMPARE(form.cursor().hotSpot(), QPoint(10, 1));
    }
    for (const char* name : arrowAreaNames) {
        // Starting over a button means the arrow seen next proves a change back, not a shape that
        // never moved.
        movePointerOver(*fixture.control<QPushButton>("PushButton1"));
        QWidget* area = fixture.control<QWidget>(name);
        movePointerOver(*area);
        QVERIFY2(form.cursor().shape() == Qt::ArrowCursor, name);
        // The area shows the window's shape, not one of its own.
        QVERIFY2(!area->testAttribute(Qt::WA_SetCursor), name);
    }
}

void TestPointerRules::busyKeepsTheHourglass()
{
    WindowFixture fixture;
    fixture.putGeneratedHandPointer();
    MainWindow& form = fixture.start();

    form.setBusy(true);
    QVERIFY(form.isBusy());
    for (const char* name : buttonNames) {
        movePointerOver(*fixture.control<QWidget>(name));
        QVERIFY2(form.cursor().shape() == Qt::WaitCursor, name);
    }
    for (const char* name : arrowAreaNames) {
        movePointerOver(*fixture.control<QWidget>(name));
        QVERIFY2(form.cursor().shape() == Qt::WaitCursor, name);
    }
    movePointerOver(form);
    QCOMPARE(form.cursor().shape(), Qt::WaitCursor);

    form.setBusy(false);
    QVERIFY(!form.isBusy());
    // Clearing busy restores the arrow at once, before any further move.
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    movePointerOver(*fixture.control<QWidget>("PushButton2"));
    QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
}

void TestPointerRules::realPointerMoveOverAButton()
{
    WindowFixture fixture;
    fixture.putGeneratedHandPointer();
    MainWindow& form = fixture.start();
    form.show();
    // Real pointer moves reach the controls only once the window is shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    auto* button = fixture.control<QPushButton>("PushButton11");
    QTest::mouseMove(&form, QPoint(530, 500)); // free area below the bar
    // QTRY_COMPARE keeps polling, since a real move is handled later by the event loop.
    QTRY_COMPARE(form.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(button);
    QTRY_COMPARE(form.cursor().shape(), Qt::BitmapCursor);
    QTest::mouseMove(fixture.control<QWidget>("Text1"));
    QTRY_COMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestPointerRules)
#include "tst_pointerrules.moc"
