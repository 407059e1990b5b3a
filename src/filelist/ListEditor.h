#pragma once

#include <QString>

#include <functional>

namespace tessaloop {

class FileList;
class FileListView;
class UserDialogs;

// The user's edits of the FileList: remove the selected entry (Delete key,
// double-click), "Move Up", "Move Down" and "Clear List". All of them are
// refused silently while the window is busy.
class ListEditor {
public:
    ListEditor(FileList& list, FileListView& view, UserDialogs& dialogs,
               std::function<bool()> isBusy);

    void removeSelected();
    void moveUp();
    void moveDown();
    void clearList();

private:
    // direction: -1 up, +1 down.
    void move(const QString& procedure, int direction);

    FileList& m_list;
    FileListView& m_view;
    UserDialogs& m_dialogs;
    std::function<bool()> m_isBusy;
};

} // namespace tessaloop
