#pragma once

#include "join/JoinControls.h"

#include <functional>

namespace tessaloop {

class FileList;
struct MainWindowControls;

// What a join reads and writes of the main window: the file list, the
// output and bitrate choices, the progress bar and the busy state.
class WindowJoinControls : public JoinControls {
public:
    WindowJoinControls(const FileList& list, const MainWindowControls& controls, ProgressDisplay& progress,
                       std::function<void(bool)> setBusy);

    int fileCount() const override;
    QString fileAt(int position) const override;
    QString outputFolderText() const override;
    bool saveToFolderSelected() const override;
    bool saveBesideFirstFile() const override;
    int bitrateChoicePosition() const override;
    QString bitrateChoiceText() const override;
    ProgressDisplay& progress() override { return m_progress; }
    void setBusy(bool busy) override { m_setBusy(busy); }

private:
    const FileList& m_list;
    const MainWindowControls& m_controls;
    ProgressDisplay& m_progress;
    std::function<void(bool)> m_setBusy;
};

} // namespace tessaloop
