/*
 * Drives DragReorder, which sits over a FileList and a fake list view, through button, click and
 * pointer events, and checks how the list and the view respond. Rows are numbered from 1, and a
 * missing row stands for the empty area below the entries. A move exchanges the dragged entry with
 * the row it reaches, and the selection goes with it. A move near the top or bottom of the
 * 300-pixel-high view scrolls the row above or below. The drag follows its entry, not its row or
 * text, so inserts, removals and equal texts are tested too.
 */
#include "filelist/DragReorder.h"
#include "filelist/FileList.h"

#include "FakeListView.h"

#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestDragReorder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exchangesOnlyWithTheRowReached_data();
    void exchangesOnlyWithTheRowReached();
    void sameTextExchangesNothing();
    void withoutButtonNothingChanges();
    void scrollsByTheListsOwnBands_data();
    void scrollsByTheListsOwnBands();
    void removedDraggedEntryIsNeverTouched();
    void draggedEntryFollowsItsRowWhenOthersMove();

private:
    // Replaces the whole list, so each test starts from exactly these entries.
    void fill(const QStringList& texts)
    {
        m_list.clear();
        for (const QString& text : texts)
            m_list.append(text);
    }
    // Mimics a click on a row: the button goes down, the view shows the row selected, and then the
    // click is reported.
    void press(int row)
    {
        m_drag.buttonDown();
        m_view.selected = row;
        m_drag.entryClicked();
    }
    // The default y of 150 lies in the middle band of the 300-pixel view, so these moves scroll
    // nothing.
    void moveTo(int row, int y = 150) { m_drag.pointerMoved(row, y, 300); }

    FileList m_list;
    FakeListView m_view;
    // Declared after m_list and m_view, so both exist before the drag is constructed over them.
    DragReorder m_drag{m_list, m_view};
};

// Runs before each test and releases the button first, so a drag left open by the previous test
// cannot move entries in this one; A to D then fill rows 1 to 4.
void TestDragReorder::init()
{
    m_drag.buttonUp();
    m_view = {};
    fill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
}

void TestDragReorder::exchangesOnlyWithTheRowReached_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QStringList>("after");
    // A single move to row 4 exchanges A and D and leaves B and C where they were.
    QTest::newRow("straight from 1 to 4")
        << 1 << QList<int>{4}
        << QStringList{QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")};
    // Each step exchanges A with its neighbour, so A walks down and B, C and D each move up one
    // row.
    QTest::newRow("row by row from 1 to 4")
        << 1 << QList<int>{2, 3, 4}
        << QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("A")};
    QTest::newRow("there and back")
        << 2 << QList<int>{3, 2}
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    // Row 0 stands for the empty area: nothing is exchanged, and the selection stays on the
    // pressed row.
    QTest::newRow("over the empty area") << 2 << QList<int>{0, 0} << QStringList{
        QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
}

void TestDragReorder::exchangesOnlyWithTheRowReached()
{
    QFETCH(int, from);
    QFETCH(QList<int>, path);
    press(from);
    for (int row : path)
        m_drag.pointerMoved(row == 0 ? std::nullopt : std::optional<int>(row), 150, 300);
    m_drag.buttonUp();

    QTEST(m_list.texts(), "after");
    // The selection follows the entry to the last row reached, or stays on the pressed row if the
    // pointer ended over the empty area.
    const int last = path.last() == 0 ? from : path.last();
    QCOMPARE(m_view.selected, last);
}

// Rows 1 and 3 hold equal texts, so the move from one to the other changes neither the list nor
// the selection.
void TestDragReorder::sameTextExchangesNothing()
{
    fill({QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("X")});
    press(1);
    moveTo(3);
    QCOMPARE(m_list.texts(), (QStringList{QStringLiteral("X"), QStringLiteral("B"), QStringLiteral("X")}));
    QCOMPARE(m_view.selected, 1);
}

void TestDragReorder::withoutButtonNothingChanges()
{
    // Once the button is up, moves exchange nothing.
    press(1);
    m_drag.buttonUp();
    moveTo(3);
    QCOMPARE(m_list.textAt(1), QStringLiteral("A"));
    QCOMPARE(m_list.textAt(3), QStringLiteral("C"));

    // A later gesture starting on the empty area carries the entry clicked last.
    m_drag.buttonDown();
    moveTo(3);
    // The new gesture drags A, the entry clicked last, from row 1 and exchanges it with C at row
    // 3.
    QCOMPARE(m_list.textAt(3), QStringLiteral("A"));
}

void TestDragReorder::scrollsByTheListsOwnBands_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("y");
    QTest::addColumn<QList<int>>("scrolled");
    // In a 300-pixel view, y = 10 is in the upper band; from row 3 it scrolls row 2 into view.
    QTest::newRow("upper band scrolls the row above") << 4 << 3 << 10 << QList<int>{2};
    QTest::newRow("upper band on row 1: no row above") << 3 << 1 << 10 << QList<int>{};
    QTest::newRow("lower band scrolls the row below") << 1 << 2 << 290 << QList<int>{3};
    QTest::newRow("lower band on the last row: no row below") << 1 << 4 << 290 << QList<int>{};
    QTest::newRow("middle band scrolls nothing") << 1 << 3 << 150 << QList<int>{};
    // The lower band begins at y = 200, two thirds of the height, and 199 still belongs to the
    // middle band.
    QTest::newRow("first line of the lower band") << 1 << 2 << 200 << QList<int>{3};
    QTest::newRow("last line of the middle band") << 1 << 2 << 199 << QList<int>{};
}

void TestDragReorder::scrollsByTheListsOwnBands()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, y);
    press(from);
    moveTo(to, y);
    QTEST(m_view.scrolled, "scrolled");
}

// Dragging B from row 2 and removing it afterwards leaves later moves with no entry to exchange,
// so nothing changes.
void TestDragReorder::removedDraggedEntryIsNeverTouched()
{
    press(2);
    m_drag.buttonUp();
    m_list.removeAt(2);
    m_drag.buttonDown();
    moveTo(1);
    QCOMPARE(m_list.texts(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));

    // Row 1 is refilled with a new entry, E, which is not taken for the removed A, even at the
    // same row.
    press(1);
    m_drag.buttonUp();
    m_list.clear();
    m_list.append(QStringLiteral("E"));
    m_drag.buttonDown();
    moveTo(1);
    QCOMPARE(m_list.texts(), QStringList{QStringLiteral("E")});
}

// Inserting Z at row 1 pushes C from row 3 to row 4. The drag follows it there, so the move to row
// 1 exchanges C with Z.
void TestDragReorder::draggedEntryFollowsItsRowWhenOthersMove()
{
    press(3); // C
    m_list.insertAt(1, QStringLiteral("Z"));
    moveTo(1);
    QCOMPARE(m_list.texts(), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B"),
                                          QStringLiteral("Z"), QStringLiteral("D")}));
}

QTEST_GUILESS_MAIN(TestDragReorder)
#include "tst_dragreorder.moc"
