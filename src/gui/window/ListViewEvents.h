#pragma once

#include <QCursor>
#include <QObject>

#include <optional>

class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QTreeView;

namespace tessaloop {

class DragReorder;
class FileList;
class ListEditor;
class UserDialogs;

// Routes what happens on fileListView to the list's logic: the Delete key and
// the double-click remove the selected entry, the mouse drives the drag
// reorder with the drag cursor, and files or folders dropped from the
// desktop's file browser are appended. The list is never a drag source.
class ListViewEvents : public QObject {
    Q_OBJECT
public:
    ListViewEvents(QTreeView& view, FileList& list, ListEditor& editor, DragReorder& drag,
                   UserDialogs& dialogs, const QString& dragCursorPath);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool viewportEvent(QEvent* event);
    void removeSelected();
    void entryClicked();
    bool pointerMoved(const QMouseEvent& event);
    void buttonUp();
    static void acceptFilesOnly(QDragMoveEvent& event);
    void dropped(QDropEvent& event);

    QTreeView& m_view;
    FileList& m_list;
    ListEditor& m_editor;
    DragReorder& m_drag;
    UserDialogs& m_dialogs;
    QCursor m_dragCursor;
};

} // namespace tessaloop
