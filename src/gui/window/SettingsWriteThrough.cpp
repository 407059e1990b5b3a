#include "gui/window/SettingsWriteThrough.h"

#include "gui/controls/MainWindowControls.h"
#include "common/SettingsStore.h"
#include "common/Steps.h"
#include "join/JoinOptionTable.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tessaloop {

SettingsWriteThrough::SettingsWriteThrough(const MainWindowControls& controls, SettingsStore& settings,
                                           QObject* parent)
    : QObject(parent), m_controls(controls), m_settings(settings)
{
    // A change of the choice, by code or user, and a user's pick of the
    // item already chosen both store it.
    connect(controls.bitrateCombo, &QComboBox::currentTextChanged, this, &SettingsWriteThrough::storeBitrate);
    connect(controls.bitrateCombo, &QComboBox::activated, this, &SettingsWriteThrough::storeBitrate);
    // Selecting an option in code counts as a click; a user's click on the
    // option already selected counts too.
    for (QRadioButton* option : {controls.saveToFolderOption, controls.saveBesideFirstOption}) {
        connect(option, &QRadioButton::toggled, this, &SettingsWriteThrough::saveOptionClicked);
        connect(option, &QRadioButton::clicked, this, &SettingsWriteThrough::saveOptionClicked);
    }
    connect(controls.outputFolderEdit, &QLineEdit::textChanged, this, &SettingsWriteThrough::storeOutputFolder);
}

template <typename F>
void SettingsWriteThrough::keepFailure(F&& write)
{
    // A failure must not unwind through Qt's signal delivery.
    m_failedWrite.reset();
    try {
        write();
    } catch (const StepFailure& failure) {
        m_failedWrite = failure.description();
    }
}

void SettingsWriteThrough::rethrowFailedWrite()
{
    if (const std::optional<QString> failure = std::exchange(m_failedWrite, std::nullopt))
        failStep(*failure);
}

void SettingsWriteThrough::storeBitrate()
{
    keepFailure([this] { m_settings.write(joinOption(JoinOptionKey::Bitrate).settingsKey, m_controls.bitrateCombo->currentText()); });
}

void SettingsWriteThrough::saveOptionClicked(bool selected)
{
    if (!selected)
        return; // clearing an option is no click
    keepFailure([this] {
        m_settings.write(joinOption(JoinOptionKey::SaveToFolder).settingsKey,
                         SettingsStore::truthText(m_controls.saveToFolderOption->isChecked()));
        m_settings.write(joinOption(JoinOptionKey::BesideFirst).settingsKey,
                         SettingsStore::truthText(m_controls.saveBesideFirstOption->isChecked()));
    });
    m_controls.outputFolderFrame->setEnabled(m_controls.saveToFolderOption->isChecked());
}

void SettingsWriteThrough::storeOutputFolder(const QString& text)
{
    keepFailure([this, &text] { m_settings.write(joinOption(JoinOptionKey::OutputFolder).settingsKey, text); });
}

} // namespace tessaloop
