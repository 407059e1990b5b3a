#include "filelist/ListEditor.h"

#include "common/Steps.h"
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
    TrappedSteps(m_dialogs, {QStringLiteral("Form1"), procedure})
        .run({step(100, [&] { return m_isBusy() ? Flow::end() : Flow::next(); }),
              step(102, [&] { return m_list.count() == 0 ? Flow::end() : Flow::next(); }),
              step(104, [&] {
                  p = m_view.selectedPosition().value_or(0);
                  return p == 0 ? Flow::goTo(118) : Flow::next();
              }),
              step(106, [&] {
                  const bool atEnd = up ? p == 1 : p >= m_list.count();
                  return atEnd ? Flow::goTo(118) : Flow::next();
              }),
              step(108, [&] { m_list.insertAt(up ? p - 1 : p + 2, m_list.textAt(p)); }),
              step(110, [&] { m_list.removeAt(up ? p + 1 : p); }),
              step(112, [&] { m_view.select(p + direction); }),
              step(114, [&] { m_view.scrollIntoView(p + direction); }),
              step(116, [&] { m_view.focus(); return Flow::end(); }),
              step(118, [&] { m_view.focus(); })});
}

void ListEditor::clearList()
{
    TrappedSteps(m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton10_Click")}).run({step(100, [&] {
        if (!m_isBusy())
            m_list.clear();
    })});
}

} // namespace tessaloop
