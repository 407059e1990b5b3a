/*
 * Drives the file list's view with keys, clicks, pointer drags and drops through WindowFixture,
 * and checks the entries, the selection and the pointer shape. Rows given to clickRow and
 * rowCentre count from 1, while the selection model's rows count from 0. A press on an entry
 * followed by moves carries that entry's text along, and each row passed exchanges texts with the
 * carried one: A carried straight onto row 4 gives D B C A, while A carried over rows 2, 3 and 4
 * gives B C D A. Drops take file and folder URLs, even while busy, and refuse plain text.
 */
#include "gui/window/MainWindow.h"

#include "WindowFixture.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

const QStringList abcd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

class TestListViewEvents : public QObject {
    Q_OBJECT
private slots:
    void deleteAndDoubleClickRemoveTheSelectedEntryOnly_data();
    void deleteAndDoubleClickRemoveTheSelectedEntryOnly();
    void otherKeysLeaveTheListAlone();
    void dragExchangesTheCarriedText_data();
    void dragExchangesTheCarriedText();
    void exchangeNearTheListEdgeScrolls_data();
    void exchangeNearTheListEdgeScrolls();
    void pointerMovesWithoutAButtonChangeNothing();
    void listIsNoDragSource();
    void pointerOverTheListIsTheArrowUnlessBusy_data();
    void pointerOverTheListIsTheArrowUnlessBusy();
    void dropsAddFilesAndFoldersAndRefuseText();
};

void TestListViewEvents::deleteAndDoubleClickRemoveTheSelectedEntryOnly_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("Delete") << "Delete";
    QTest::newRow("Shift+Ctrl+Delete") << "Shift+Ctrl+Delete";
    QTest::newRow("double-click") << "double-click";
}

void TestListViewEvents::deleteAndDoubleClickRemoveTheSelectedEntryOnly()
{
    QFETCH(QString, trigger);
    WindowFixture fixture;
    fixture.showWithEntries(abcd);
    QTreeView& view = fixture.form->listView();
    // Row 2 counts from 1, so B is the entry each trigger must remove.
    fixture.clickRow(2);
    // Delete and Shift+Ctrl+Delete both remove the entry; the modifiers change nothing.
    if (trigger == QStringLiteral("double-click"))
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, fixture.rowCentre(2));
    else
        QTest::keyClick(&view, Qt::Key_Delete,
                        trigger.startsWith(QStringLiteral("Shift")) ? Qt::ShiftModifier | Qt::ControlModifier
                                                                   : Qt::NoModifier);
    QCOMPARE(fixture.form->fileList().texts(), strings({"A", "C", "D"}));
    QVERIFY(fixture.dialogs.messages.isEmpty());
    // Nothing is selected afterwards, so a second Delete removes nothing.
    QVERIFY(view.selectionModel()->selectedRows().isEmpty());
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(fixture.form->fileList().count(), 3);
}

void TestListViewEvents::otherKeysLeaveTheListAlone()
{
    WindowFixture fixture;
    fixture.showWithEntries(abcd);
    QTreeView& view = fixture.form->listView();
    fixture.clickRow(2);
    // Down moves the selection from B to C; Backspace and F2 must then neither remove nor rename
    // anything.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_F2);
    QCOMPARE(fixture.form->fileList().texts(), abcd);
    QCOMPARE(view.selectionModel()->selectedRows().value(0).row(), 2); // the list moved on to C
}

void TestListViewEvents::dragExchangesTheCarriedText_data()
{
    QTest::addColumn<QList<int>>("rowsPassed");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("expected");
    const QStringList swept = strings({"D", "B", "C", "A"});
    const QStringList stepped = strings({"B", "C", "D", "A"});
    // Straight onto row 4, A exchanges with D alone; row by row, A trades places with B, then C,
    // then D, and travels to the end.
    QTest::newRow("straight onto row 4") << QList<int>{4} << false << swept;
    QTest::newRow("row by row") << QList<int>{2, 3, 4} << false << stepped;
    // Being busy must not stop the exchange.
    QTest::newRow("straight onto row 4 while busy") << QList<int>{4} << true << swept;
    QTest::newRow("row by row while busy") << QList<int>{2, 3, 4} << true << stepped;
}

void TestListViewEvents::dragExchangesTheCarriedText()
{
    QFETCH(QList<int>, rowsPassed);
    QFETCH(bool, busy);
    QFETCH(QStringList, expected);
    WindowFixture fixture;
    // With drag.ico put beside the program, a press on an entry shows that picture as the pointer.
    fixture.putGeneratedPointer(QStringLiteral("drag.ico"));
    fixture.showWithEntries(abcd);
    fixture.form->setBusy(busy);
    QWidget* viewport = fixture.form->listView().viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, fixture.rowCentre(1));
    QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor); // the drag cursor
    for (int row : rowsPassed)
        QTest::mouseMove(viewport, fixture.rowCentre(row));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, fixture.rowCentre(rowsPassed.last()));

    QCOMPARE(fixture.form->fileList().texts(), expected);
    // The carried entry ends at row 4, zero-based 3, in both orders and stays selected.
    QCOMPARE(fixture.form->listView().selectionModel()->selectedRows().value(0).row(), 3);
    QVERIFY(!viewport->testAttribute(Qt::WA_SetCursor)); // the window's pointer shows again
    // The window's pointer follows the busy state: the hourglass while busy, the arrow otherwise.
    QCOMPARE(fixture.form->cursor().shape(), busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void TestListViewEvents::exchangeNearTheListEdgeScrolls_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("last visible row, lower band") << "last" << true;
    QTest::newRow("middle row") << "middle" << false;
}

// The bands are the list's own: its lower third brings the next row into view.
void TestListViewEvents::exchangeNearTheListEdgeScrolls()
{
    QFETCH(QString, target);
    QFETCH(bool, scrolls);
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many << QStringLiteral("/m/%1.mp3").arg(i);
    WindowFixture fixture;
    fixture.showWithEntries(many);
    QTreeView& view = fixture.form->listView();
    QWidget* viewport = view.viewport();
    // indexAt near the viewport's bottom gives the zero-based row shown last; adding 1 makes it
    // count from 1, like rowCentre.
    const int lastVisible = view.indexAt(QPoint(4, viewport->height() - 2)).row() + 1;
    // The window must show more than 4 and fewer than all 40 rows, so the middle row lies away
    // from the lower band and rows are left to scroll to.
    QVERIFY(lastVisible > 4 && lastVisible < 40);
    const int row = target == QStringLiteral("last") ? lastVisible : lastVisible / 2;

    QTest::mousePress(viewport, Qt::LeftButton, {}, fixture.rowCentre(1));
    QTest::mouseMove(viewport, fixture.rowCentre(row));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, fixture.rowCentre(row));

    // Carrying the first entry onto the target leaves /m/1.mp3 there, whichever row was chosen.
    QCOMPARE(fixture.form->fileList().textAt(row), many.first());
    QCOMPARE(view.verticalScrollBar()->value() > 0, scrolls);
}

void TestListViewEvents::pointerMovesWithoutAButtonChangeNothing()
{
    WindowFixture fixture; // no drag.ico: an entry click shows the arrow
    fixture.showWithEntries(abcd);
    QWidget* viewport = fixture.form->listView().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, fixture.rowCentre(1));
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, fixture.rowCentre(1));
    // Moves after the release carry nothing, so passing rows 2 to 4 leaves A B C D as it was.
    for (int row : {2, 3, 4})
        QTest::mouseMove(viewport, fixture.rowCentre(row));
    QCOMPARE(fixture.form->fileList().texts(), abcd);
}

void TestListViewEvents::listIsNoDragSource()
{
    WindowFixture fixture;
    fixture.start();
    QTreeView& view = fixture.form->listView();
    // Entries are never dragged out of the list by Qt's own drag, yet the viewport still takes
    // drops from outside.
    QVERIFY(!view.dragEnabled());
    QVERIFY(view.viewport()->acceptDrops());
}

void TestListViewEvents::pointerOverTheListIsTheArrowUnlessBusy_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<Qt::CursorShape>("expected");
    QTest::newRow("idle") << false << Qt::ArrowCursor;
    QTest::newRow("busy") << true << Qt::WaitCursor;
}

// A hand left by a button ends over the list; the hourglass never does.
void TestListViewEvents::pointerOverTheListIsTheArrowUnlessBusy()
{
    QFETCH(bool, busy);
    QFETCH(Qt::CursorShape, expected);
    WindowFixture fixture;
    fixture.showWithEntries(abcd);
    fixture.form->setBusy(busy);
    // The hand set on the whole window must give way to the arrow over the list, while an
    // hourglass set for busy work must stay.
    if (!busy)
        fixture.form->setCursor(Qt::PointingHandCursor);
    QTest::mouseMove(fixture.form->listView().viewport(), fixture.rowCentre(2));
    QCOMPARE(fixture.form->cursor().shape(), expected);
    QCOMPARE(fixture.form->fileList().texts(), abcd);
}

void TestListViewEvents::dropsAddFilesAndFoldersAndRefuseText()
{
    QTemporaryDir tree;
    auto put = [&](const char* relative) {
        const QString path = tree.filePath(QString::fromUtf8(relative));
        QDir().mkpath(QFileInfo(path).path());
        // Opening a file for writing creates it empty; the QFile is closed when the temporary
        // goes.
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    };
    const QString loose = put("loose.txt");
    const QString one = put("first/one.mp3");
    const QString deep = put("first/sub/deep.wav");
    // The ~lock.mp3 file is made but is left out of the expected list.
    put("first/~lock.mp3");
    const QString two = put("second/two.mp3");
    QVERIFY(QFile::exists(two));

    WindowFixture fixture;
    fixture.showWithEntries({});
    QTreeView& view = fixture.form->listView();
    fixture.form->setBusy(true); // drops are never refused

    QMimeData text;
    text.setText(loose);
    // A drop that carries only text must be refused and add nothing, even while busy.
    QVERIFY(!dragAndDrop(view, text));
    QCOMPARE(fixture.form->fileList().count(), 0);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(loose), QUrl::fromLocalFile(tree.filePath(QStringLiteral("first"))),
                   QUrl::fromLocalFile(tree.filePath(QStringLiteral("second")))});
    QVERIFY(dragAndDrop(view, files));
    // The loose .txt file is taken as dropped, and each folder adds its files in the order shown,
    // deep.wav from the subfolder included.
    QCOMPARE(fixture.form->fileList().texts(), (QStringList{loose, one, deep, two}));
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

QTEST_MAIN(TestListViewEvents)
#include "tst_listviewevents.moc"
