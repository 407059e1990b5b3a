#include "filelist/ListEditor.h"

#include "common/Trap.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"

namespace tessaloop {

ListEditor::ListEditor(FileList& list, FileListView& view, UserDialogs& dialogs,
                       std::function<bool()> isBusy)
    : m_list(list), m_view(view), m_dialogs(dialogs), m_isBusy(std::move(isBusy))
{
}

void ListEditor::removeSelected()
{
    if (m_isBusy() || m_list.count() == 0)
        return;
    if (const auto selected = m_view.selectedPosition())
        m_list.removeAt(*selected);
}

void ListEditor::moveUp()
{
    move(QStringLiteral("PushButton3_Click"), -1);
}

void ListEditor::moveDown()
{
    move(QStringLiteral("PushButton5_Click"), +1);
}

// A move re-creates the entry: a copy goes in at its new place, then the
// old entry goes; the copy ends selected, visible and focused. Up, the copy
// goes in above the previous entry; down, below the next one.
void ListEditor::move(const QString& procedure, int direction)
{
    const bool up = direction < 0;
    int p = 0;
    Trap(m_dialogs, {QStringLiteral("Form1"), procedure}).run([&](Trap& trap) {
        if (!trap.when(100, [&] { return !m_isBusy(); }))
            return;
        if (!trap.when(102, [&] { return m_list.count() != 0; }))
            return;
        // Without a selection, or at the end it moves towards, only the focus
        // moves (118). A failed 116 goes on with 118.
        const auto selected = [&] {
            p = m_view.selectedPosition().value_or(0);
            return p != 0;
        };
        const auto roomToMove = [&] { return up ? p != 1 : p < m_list.count(); };
        if (trap.when(104, selected) && trap.when(106, roomToMove)) {
            trap.at(108, [&] { m_list.insertAt(up ? p - 1 : p + 2, m_list.textAt(p)); });
            trap.at(110, [&] { m_list.removeAt(up ? p + 1 : p); });
            trap.at(112, [&] { m_view.select(p + direction); });
            trap.at(114, [&] { m_view.scrollIntoView(p + direction); });
            if (trap.at(116, [&] { m_view.focus(); }))
                return;
        }
        trap.at(118, [&] { m_view.focus(); });
    });
}

void ListEditor::clearList()
{
    Trap(m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton10_Click")}).run([&](Trap& trap) {
        trap.at(100, [&] {
            if (!m_isBusy())
                m_list.clear();
        });
    });
}

} // namespace tessaloop
