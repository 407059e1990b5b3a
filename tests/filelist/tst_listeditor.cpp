/*
 * Checks ListEditor's four edits (remove, move up, move down, clear) against a FileList and a
 * FakeListView, one table row per case. Each row starts from the given texts and a 1-based
 * selection, applies one edit through apply, then compares the list, the view's selection, the
 * rows it scrolled to and how many times it took focus; no edit may show a message. A busy
 * callback that returns true and an empty list must each leave everything as it was.
 */
#include "filelist/FileList.h"
#include "filelist/ListEditor.h"

#include "FakeListView.h"
#include "ScriptedDialogs.h"

#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// Lets a table column name the edit to apply, so one test body covers every edit.
enum class Edit { Remove, MoveUp, MoveDown, Clear };

void apply(ListEditor& editor, Edit edit)
{
    switch (edit) {
    case Edit::Remove: editor.removeSelected(); break;
    case Edit::MoveUp: editor.moveUp(); break;
    case Edit::MoveDown: editor.moveDown(); break;
    case Edit::Clear: editor.clearList(); break;
    }
}

} // namespace

// Registers Edit with Qt's meta-type system; QTest::addColumn<Edit> and QFETCH of an Edit need it
// to compile.
Q_DECLARE_METATYPE(Edit)

class TestListEditor : public QObject {
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void refusedWhileBusy_data();
    void refusedWhileBusy();
    void emptyListDoesNothing_data();
    void emptyListDoesNothing();

private:
    // Members are built in declaration order, so list, view, dialogs and busy exist before editor
    // takes them. The busy lambda captures this, so a Fixture must stay where it was built; a copy
    // or move would leave the lambda pointing at the old object.
    struct Fixture {
        explicit Fixture(const QStringList& texts, bool busy = false) : busy(busy)
        {
            for (const QString& text : texts)
                list.append(text);
        }
        FileList list;
        FakeListView view;
        ScriptedDialogs dialogs;
        bool busy;
        ListEditor editor{list, view, dialogs, [this] { return busy; }};
    };
};

void TestListEditor::edits_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("selected"); // 0: none
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QList<int>>("scrolled");
    QTest::addColumn<int>("focused");

    const QStringList abcd{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    const QStringList acbd{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("D")};
    // Rows are 1-based: C at 3 moves up to 2, giving A C B D, and the selection follows it to 2
    // and the view scrolls to row 2. A move that goes nowhere (top, bottom, no selection) scrolls
    // nowhere but still focuses the view once.
    QTest::newRow("up from 3") << abcd << 3 << Edit::MoveUp << acbd << 2 << QList<int>{2} << 1;
    QTest::newRow("down from 2") << abcd << 2 << Edit::MoveDown << acbd << 3 << QList<int>{3} << 1;
    QTest::newRow("up at the top") << abcd << 1 << Edit::MoveUp << abcd << 1 << QList<int>{} << 1;
    QTest::newRow("down at the bottom") << abcd << 4 << Edit::MoveDown << abcd << 4 << QList<int>{} << 1;
    QTest::newRow("down onto the end")
        << abcd << 3 << Edit::MoveDown
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("C")}
        << 4 << QList<int>{4} << 1;
    QTest::newRow("up without selection") << abcd << 0 << Edit::MoveUp << abcd << 0 << QList<int>{} << 1;
    QTest::newRow("down without selection") << abcd << 0 << Edit::MoveDown << abcd << 0 << QList<int>{} << 1;

    const QStringList twins{QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("X")};
    // With two equal texts the selection follows the row, not the text: the X at 3 goes to 2 and
    // the list reads the same.
    QTest::newRow("up among duplicates") << twins << 3 << Edit::MoveUp << twins << 2 << QList<int>{2} << 1;
    QTest::newRow("down among duplicates")
        << twins << 1 << Edit::MoveDown
        << QStringList{QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("X")} << 2 << QList<int>{2} << 1;

    // Removing or clearing never focuses the view; after removing B the selection stays at 2, now
    // on C, and clear leaves the fake view's selection at 2.
    QTest::newRow("remove selected")
        << abcd << 2 << Edit::Remove
        << QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")} << 2 << QList<int>{} << 0;
    QTest::newRow("remove without selection") << abcd << 0 << Edit::Remove << abcd << 0 << QList<int>{} << 0;
    QTest::newRow("clear") << abcd << 2 << Edit::Clear << QStringList() << 2 << QList<int>{} << 0;
}

void TestListEditor::edits()
{
    QFETCH(QStringList, before);
    QFETCH(int, selected);
    QFETCH(Edit, edit);
    Fixture f(before);
    // Selection stays unset for 0, so value_or(0) below reads it back as 0.
    if (selected > 0)
        f.view.selected = selected;

    apply(f.editor, edit);

    QTEST(f.list.texts(), "after");
    QTEST(f.view.selected.value_or(0), "selectedAfter");
    QTEST(f.view.scrolled, "scrolled");
    QTEST(f.view.focusCount, "focused");
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestListEditor::refusedWhileBusy_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("remove") << Edit::Remove;
    QTest::newRow("move up") << Edit::MoveUp;
    QTest::newRow("move down") << Edit::MoveDown;
    QTest::newRow("clear") << Edit::Clear;
}

void TestListEditor::refusedWhileBusy()
{
    QFETCH(Edit, edit);
    const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // The editor's busy callback returns true here, so every edit must leave the list, selection,
    // scrolling and focus untouched and show nothing.
    Fixture f(abc, true);
    f.view.selected = 2;

    apply(f.editor, edit);

    QCOMPARE(f.list.texts(), abc);
    QCOMPARE(f.view.selected, 2);
    QVERIFY(f.view.scrolled.isEmpty());
    QCOMPARE(f.view.focusCount, 0);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestListEditor::emptyListDoesNothing_data()
{
    // Reuses the four rows of the busy test, one per edit.
    refusedWhileBusy_data();
}

void TestListEditor::emptyListDoesNothing()
{
    QFETCH(Edit, edit);
    // No items and no selection: each edit must do nothing, with no focus and no message.
    Fixture f({});
    apply(f.editor, edit);
    QCOMPARE(f.list.count(), 0);
    QCOMPARE(f.view.focusCount, 0);
    QVERIFY(f.dialogs.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestListEditor)
#include "tst_listeditor.moc"
