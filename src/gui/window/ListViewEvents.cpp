#include "gui/window/ListViewEvents.h"

#include "filelist/DragReorder.h"
#include "filelist/DroppedFiles.h"
#include "filelist/FileList.h"
#include "filelist/ListEditor.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>
#include <QTreeView>

namespace tessaloop {

namespace {

QCursor loadDragCursor(const QString& path)
{
    const QPixmap picture(path);
    return picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture);
}

} // namespace

ListViewEvents::ListViewEvents(QTreeView& view, FileList& list, ListEditor& editor,
                               DragReorder& drag, UserDialogs& dialogs,
                               const QString& dragCursorPath)
    : QObject(&view),
      m_view(view),
      m_list(list),
      m_editor(editor),
      m_drag(drag),
      m_dialogs(dialogs),
      m_dragCursor(loadDragCursor(dragCursorPath))
{
    // Entries never leave the list by dragging; files come in from outside.
    m_view.setDragEnabled(false);
    m_view.setDragDropMode(QAbstractItemView::NoDragDrop);
    m_view.viewport()->setAcceptDrops(true);
    // Scrolling during a drag is the reorder's own, right after an exchange.
    m_view.setAutoScroll(false);
    m_view.installEventFilter(this);
    m_view.viewport()->installEventFilter(this);
    // The view emits pressed() once it has selected the entry under the press.
    connect(&m_view, &QAbstractItemView::pressed, this, [this] { entryClicked(); });
}

bool ListViewEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view.viewport())
        return viewportEvent(event);
    if (watched == &m_view && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return false;
}

bool ListViewEvents::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_drag.buttonDown();
        return false;
    case QEvent::MouseButtonDblClick:
        // The second press of a double-click: it arms the drag like any
        // press, and the view must not select the entry that moved up.
        m_drag.buttonDown();
        removeSelected();
        return true;
    case QEvent::MouseMove:
        return pointerMoved(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        buttonUp();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        acceptFilesOnly(*static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::Drop:
        dropped(*static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

// The view would select the entry that takes the removed one's place, and a
// second Delete would then remove a file the user never chose.
void ListViewEvents::removeSelected()
{
    const int before = m_list.count();
    m_editor.removeSelected();
    if (m_list.count() < before)
        m_view.selectionModel()->clearSelection();
}

void ListViewEvents::entryClicked()
{
    m_view.viewport()->setCursor(m_dragCursor);
    m_drag.entryClicked();
}

// While a button is held the reorder owns the move; the view's own
// drag-selection would move the selection behind its back.
bool ListViewEvents::pointerMoved(const QMouseEvent& event)
{
    if (!m_drag.isArmed())
        return false;
    const QPoint at = event.position().toPoint();
    const QModelIndex hit = m_view.indexAt(at);
    m_drag.pointerMoved(hit.isValid() ? std::optional<int>(hit.row() + 1) : std::nullopt, at.y(),
                        m_view.viewport()->height());
    return true;
}

// The list's own shape goes, so the window's shows again: the arrow, or
// the hourglass while the window is busy.
void ListViewEvents::buttonUp()
{
    m_drag.buttonUp();
    m_view.viewport()->unsetCursor();
}

void ListViewEvents::acceptFilesOnly(QDragMoveEvent& event)
{
    if (event.mimeData() && acceptsDrop(*event.mimeData()))
        event.acceptProposedAction();
    else
        event.ignore();
}

void ListViewEvents::dropped(QDropEvent& event)
{
    if (!event.mimeData() || !acceptsDrop(*event.mimeData())) {
        event.ignore();
        return;
    }
    const QStringList paths = droppedPaths(*event.mimeData());
    event.acceptProposedAction();
    addDropped(m_list, paths, m_dialogs);
}

} // namespace tessaloop
