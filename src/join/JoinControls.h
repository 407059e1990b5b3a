#pragma once

#include <QString>
#include <QStringList>

namespace tessaloop {

class ProgressDisplay;

// The main window's controls that a join reads and writes. The window
// implements it with a small adapter; tests and the join without a window
// with plain values.
class JoinControls {
public:
    virtual ~JoinControls() = default;

    // The FileList: positions run from 1 to fileCount().
    virtual int fileCount() const = 0;
    virtual QString fileAt(int position) const = 0;

    virtual QString outputFolderText() const = 0;  // the output-folder box
    virtual bool saveToFolderSelected() const = 0; // "Save results to this folder:"
    virtual bool saveBesideFirstFile() const = 0;  // "Save results in folder of original file"
    virtual int bitrateChoicePosition() const = 0; // in the bitrate list, -1 for none
    virtual QString bitrateChoiceText() const = 0; // the bitrate list's shown text

    virtual ProgressDisplay& progress() = 0;
    // The window's busy state, shown by the hourglass pointer: true as a
    // long task begins, false as it ends. Tasks may overlap; the window is
    // busy until every one that began has ended.
    virtual void setBusy(bool busy) = 0;
};

// The FileList's entries, in order.
inline QStringList listedFiles(const JoinControls& controls)
{
    QStringList files;
    for (int position = 1; position <= controls.fileCount(); ++position)
        files.append(controls.fileAt(position));
    return files;
}

} // namespace tessaloop
