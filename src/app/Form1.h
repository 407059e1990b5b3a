#pragma once

#include "app/Form1Controls.h"
#include "app/ProgressBarDisplay.h"
#include "app/TreeFileListView.h"
#include "filelist/DragReorder.h"
#include "filelist/FileAdder.h"
#include "filelist/FileList.h"
#include "filelist/ListEditor.h"
#include "join/JoinControls.h"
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
struct Form1Hooks {
    // Records the sample folder in the Snapshot setting (steps 108 and 128).
    std::function<void()> recordSampleList = [] {};
    // The draw of the home-page chance, 1 to 100.
    std::function<int()> drawOneToHundred;
};

// The program's one window. It owns the FileList shown by ListView1, the
// controls, the join and the busy state; the join reads and writes it
// through JoinControls.
class Form1 : public QWidget, public JoinControls {
    Q_OBJECT
public:
    Form1(UserDialogs& dialogs, SettingsStore& settings, QString programFolder,
          Form1Hooks hooks = {}, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up, run while the window is still hidden.
    void Form_Load();
    // Shows the window in the middle of its screen.
    void showCentred();

    FileList& fileList() { return m_fileList; }
    QTreeView& listView() { return *m_controls.ListView1; }
    const Form1Controls& controls() const { return m_controls; }
    PointerRules& pointerRules() { return *m_pointers; }
    SettingsWriteThrough& settingsWriteThrough() { return *m_writeThrough; }
    JoinJob& joinJob() { return m_join; }
    const QString& programFolder() const { return m_programFolder; }

    // Busy: a long task runs and the window shows the hourglass. Long tasks
    // can overlap (a folder scan started during a join), so busy counts
    // them: setBusy(true) as one begins, setBusy(false) as it ends, and the
    // window stays busy until the last has ended.
    bool isBusy() const { return m_busyTasks > 0; }
    void setBusy(bool busy) override;

    // JoinControls
    int fileCount() const override;
    QString fileAt(int position) const override;
    QString outputFolderText() const override;
    bool saveToFolderSelected() const override;
    bool saveBesideFirstFile() const override;
    int bitrateChoicePosition() const override;
    QString bitrateChoiceText() const override;
    ProgressDisplay& progress() override { return m_progress; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setUpPointerRules();
    void connectListButtons();

    UserDialogs& m_dialogs;
    SettingsStore& m_settings;
    const QString m_programFolder;
    Form1Hooks m_hooks;
    FileList m_fileList;
    Form1Controls m_controls;
    ProgressBarDisplay m_progress;
    PointerRules* m_pointers = nullptr;
    SettingsWriteThrough* m_writeThrough = nullptr;
    JoinJob m_join;
    TreeFileListView m_listView;
    ListEditor m_editor;
    DragReorder m_drag;
    FileAdder m_adder;
    ListViewEvents* m_listEvents = nullptr;
    int m_busyTasks = 0;
};

} // namespace tessaloop
