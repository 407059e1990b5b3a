/*
 * Maps the 1-based positions used by the list editing onto rows of the tree view: position 1 is
 * row 0.
 */
#include "gui/adapters/TreeFileListView.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace tessaloop {

std::optional<int> TreeFileListView::selectedPosition() const
{
    const QModelIndexList rows = m_view.selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // With several rows selected, the first one reported counts.
    return rows.first().row() + 1;
}

void TreeFileListView::select(int position)
{
    // Makes the row current as well as the only one selected.
    m_view.selectionModel()->setCurrentIndex(m_view.model()->index(position - 1, 0),
                                             QItemSelectionModel::ClearAndSelect);
}

void TreeFileListView::scrollIntoView(int position)
{
    m_view.scrollTo(m_view.model()->index(position - 1, 0), QAbstractItemView::EnsureVisible);
}

void TreeFileListView::focus()
{
    m_view.setFocus();
}

} // namespace tessaloop
