#pragma once

#include "gui/adapters/ProgressBarDisplay.h"
#include "gui/adapters/TreeFileListView.h"
#include "gui/adapters/WindowJoinControls.h"
#include "gui/controls/MainWindowControls.h"
#include "gui/desktop/JoinOnTheDesktop.h"
#include "filelist/DragReorder.h"
#include "filelist/FileAdder.h"
#include "filelist/FileList.h"
#include "filelist/ListEditor.h"
#include "join/JoinJob.h"

#include <QWidget>

#include <functional>

namespace tessaloop {

class ListViewEvents;
class PointerRules;
class SettingsWriteThrough;
class SettingsStore;
class UserDialogs;

// What start-up calls out to; the defaults are the program's own.
struct StartupHooks {
    // Records the sample folder in the Snapshot setting (steps 108 and 128).
    std::function<void()> recordSampleList = [] {};
    // The draw of the home-page chance, 1 to 100.
    std::function<int()> drawOneToHundred;
};

// The program's one window. It owns the FileList shown by fileListView, the
// controls, the join and the busy state; the join reads and writes the
// window through its WindowJoinControls.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(UserDialogs& dialogs, SettingsStore& settings, QString programFolder,
               StartupHooks hooks = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up, run while the window is still hidden.
    void runStartup();
    // Shows the window in the middle of its screen.
    void showCentred();
    // Adds files and folders given from outside (the command line, another
    // start), as a drop of them would.
    void addEntries(const QStringList& entries);
    // Shows the window above the others, restored if it was minimised.
    void bringToFront();

    FileList& fileList() { return m_fileList; }
    QTreeView& listView() { return *m_controls.fileListView; }
    const MainWindowControls& controls() const { return m_controls; }
    PointerRules& pointerRules() { return *m_pointers; }
    SettingsWriteThrough& settingsWriteThrough() { return *m_writeThrough; }
    JoinJob& joinJob() { return m_join; }
    JoinControls& joinControls() { return m_joinControls; }
    const QString& programFolder() const { return m_programFolder; }

    // Busy: a long task runs and the window shows the hourglass. Long tasks
    // can overlap (a folder scan started during a join), so busy counts
    // them: setBusy(true) as one begins, setBusy(false) as it ends, and the
    // window stays busy until the last has ended.
    bool isBusy() const { return m_busyTasks > 0; }
    void setBusy(bool busy);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setUpPointerRules();
    void connectListButtons();

    UserDialogs& m_dialogs;
    SettingsStore& m_settings;
    const QString m_programFolder;
    StartupHooks m_hooks;
    FileList m_fileList;
    MainWindowControls m_controls;
    ProgressBarDisplay m_progress;
    WindowJoinControls m_joinControls;
    PointerRules* m_pointers = nullptr;
    SettingsWriteThrough* m_writeThrough = nullptr;
    JoinJob m_join;
    JoinOnTheDesktop m_desktop;
    TreeFileListView m_listView;
    ListEditor m_editor;
    DragReorder m_drag;
    FileAdder m_adder;
    ListViewEvents* m_listEvents = nullptr;
    int m_busyTasks = 0;
};

} // namespace tessaloop
