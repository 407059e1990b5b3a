#pragma once

#include <QPersistentModelIndex>

#include <optional>

namespace tessaloop {

class FileList;
class FileListView;

// Reordering the FileList by dragging an entry with the mouse. The window
// forwards its pointer events; this is never refused while busy.
//
// The dragged text is exchanged with the row the pointer reaches, and only
// with that row: sweeping from row 1 straight onto row 4 of [A, B, C, D]
// gives [D, B, C, A]; row by row it gives [B, C, D, A]. The dragged entry
// is held as a persistent index, so one that has since left the list is
// never read or changed.
class DragReorder {
public:
    DragReorder(FileList& list, FileListView& view);

    // A mouse button went down anywhere over the list.
    void buttonDown();
    // The user clicked an entry, which the view has selected. The window then
    // shows the drag cursor and keeps the list from being a drag source.
    void entryClicked();
    // The pointer moved over the list. hitPosition: the row under it, if
    // any; pointerY: its height within the list's visible area, which is
    // visibleHeight high.
    void pointerMoved(std::optional<int> hitPosition, int pointerY, int visibleHeight);
    // A mouse button came up; the window puts the list's arrow back.
    void buttonUp();

    bool isArmed() const { return m_armed; }

private:
    void scrollNeighbourIntoView(int hit, int pointerY, int visibleHeight);

    FileList& m_list;
    FileListView& m_view;
    bool m_armed = false;
    QPersistentModelIndex m_dragged;
};

} // namespace tessaloop
