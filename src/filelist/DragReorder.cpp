/*
 * buttonDown arms and buttonUp disarms, and entryClicked picks the dragged row from the view's
 * selection. Each pointerMoved while armed swaps texts with the hit row, selects that row and
 * moves the dragged index there, so the next move swaps from the new row.
 */
#include "filelist/DragReorder.h"

#include "filelist/FileList.h"
#include "filelist/FileListView.h"

namespace tessaloop {

DragReorder::DragReorder(FileList& list, FileListView& view) : m_list(list), m_view(view) {}

void DragReorder::buttonDown()
{
    m_armed = true;
}

void DragReorder::entryClicked()
{
    // The view's positions count from 1, the model's rows from 0.
    if (const auto selected = m_view.selectedPosition())
        m_dragged = m_list.index(*selected - 1);
}

void DragReorder::pointerMoved(std::optional<int> hitPosition, int pointerY, int visibleHeight)
{
    if (!m_armed || !hitPosition || !m_dragged.isValid())
        return;
    const int hit = *hitPosition;
    const int dragged = m_dragged.row() + 1;
    const QString carried = m_list.textAt(dragged);
    // Equal texts, whether the dragged row itself or a duplicate, leave the list as it is.
    if (m_list.textAt(hit) == carried)
        return;
    m_list.setTextAt(dragged, m_list.textAt(hit));
    m_list.setTextAt(hit, carried);
    m_view.select(hit);
    m_dragged = m_list.index(hit - 1);
    scrollNeighbourIntoView(hit, pointerY, visibleHeight);
}

// Near the top of the visible area the row above comes into view, near the
// bottom the row below; in the middle third nothing scrolls.
void DragReorder::scrollNeighbourIntoView(int hit, int pointerY, int visibleHeight)
{
    // With visibleHeight 300, a pointerY under 100 scrolls up and one from 200 on scrolls down.
    if (pointerY < visibleHeight / 3) {
        if (hit > 1)
            m_view.scrollIntoView(hit - 1);
    } else if (pointerY >= visibleHeight - visibleHeight / 3) {
        if (hit + 1 <= m_list.count())
            m_view.scrollIntoView(hit + 1);
    }
}

void DragReorder::buttonUp()
{
    m_armed = false;
}

} // namespace tessaloop
