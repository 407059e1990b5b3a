/*
 * Answers a join's questions by reading the file list and the main window's controls at the moment
 * of each call, so nothing is copied; the list, controls and progress display are held by
 * reference and must outlive this object, and setBusy is forwarded to the given callback.
 */
#include "gui/adapters/WindowJoinControls.h"

#include "gui/controls/MainWindowControls.h"
#include "filelist/FileList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tessaloop {

WindowJoinControls::WindowJoinControls(const FileList& list, const MainWindowControls& controls,
                                       ProgressDisplay& progress, std::function<void(bool)> setBusy)
    : m_list(list), m_controls(controls), m_progress(progress), m_setBusy(std::move(setBusy))
{
}

int WindowJoinControls::fileCount() const
{
    return m_list.count();
}

QString WindowJoinControls::fileAt(int position) const
{
    return m_list.textAt(position);
}

QString WindowJoinControls::outputFolderText() const
{
    return m_controls.outputFolderEdit->text();
}

bool WindowJoinControls::saveToFolderSelected() const
{
    return m_controls.saveToFolderOption->isChecked();
}

bool WindowJoinControls::saveBesideFirstFile() const
{
    return m_controls.saveBesideFirstOption->isChecked();
}

int WindowJoinControls::bitrateChoicePosition() const
{
    // The position counts from 0, as in QComboBox, and is -1 when the box holds no item.
    return m_controls.bitrateCombo->currentIndex();
}

QString WindowJoinControls::bitrateChoiceText() const
{
    return m_controls.bitrateCombo->currentText();
}

} // namespace tessaloop
