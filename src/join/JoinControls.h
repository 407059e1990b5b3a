#pragma once

#include <QString>

namespace tessaloop {

class ProgressDisplay;

// The main window's controls that a join reads and writes. The window
// implements it; tests implement it with plain values.
class JoinControls {
public:
    virtual ~JoinControls() = default;

    // The FileList: positions run from 1 to fileCount().
    virtual int fileCount() const = 0;
    virtual QString fileAt(int position) const = 0;

    virtual QString outputFolderText() const = 0;   // Text1
    virtual bool saveToFolderSelected() const = 0;  // Option1
    virtual bool saveBesideFirstFile() const = 0;   // Option2
    virtual int bitrateChoicePosition() const = 0;  // Combo1, -1 for none
    virtual QString bitrateChoiceText() const = 0;  // Combo1's shown text

    virtual ProgressDisplay& progress() = 0;        // ProgressBar1
    // The window's busy state, shown by the hourglass pointer: true as a
    // long task begins, false as it ends. Tasks may overlap; the window is
    // busy until every one that began has ended.
    virtual void setBusy(bool busy) = 0;
};

} // namespace tessaloop
