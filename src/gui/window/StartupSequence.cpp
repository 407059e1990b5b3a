/*
 * Fills the window at start-up as numbered steps run in order under one Trap, with trap.when for
 * the steps that choose between two branches. Steps that set a control watched by
 * SettingsWriteThrough wrap the change in changeReportingFailedWrite, so a store that the
 * control's handler fails becomes that step's failure. Bitrate items are added quietly, so only
 * the restore step picks and stores a choice. The output-folder row is enabled last, from the
 * folder option.
 */
#include "gui/window/StartupSequence.h"

#include "gui/startup/CursorFile.h"
#include "gui/startup/Skin.h"
#include "gui/startup/StartupHelpers.h"
#include "gui/window/MainWindow.h"
#include "gui/window/PointerRules.h"
#include "gui/window/SettingsWriteThrough.h"
#include "common/Paths.h"
#include "common/SettingsStore.h"
#include "common/UserDialogs.h"
#include "join/JoinOptionTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeView>

namespace tessaloop {

namespace {

constexpr int listColumnWidth = 433;

QString handCursorPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/HAND-M.CUR");
}

} // namespace

StartupSequence::StartupSequence(MainWindow& window, const MainWindowControls& controls, UserDialogs& dialogs,
                   SettingsStore& settings, const StartupHooks& hooks)
    : m_window(window), m_controls(controls), m_dialogs(dialogs), m_settings(settings), m_hooks(hooks)
{
}

void StartupSequence::run()
{
    Trap(m_dialogs, {QStringLiteral("Form1"), QStringLiteral("Form_Load")}).run([this](Trap& trap) {
        run(trap);
    });
}

void StartupSequence::run(Trap& trap)
{
    const QString& folder = m_window.programFolder();
    trap.at(100, [&] { applySkin(m_window, m_controls, folder); });
    // The hand cursor is loaded only when its file exists in the program folder; otherwise none is
    // set and buttons keep the arrow.
    if (trap.when(102, [&] { return pathExists(handCursorPath(folder)); }))
        trap.at(104, [&] { m_window.pointerRules().setHandCursor(loadCursorFile(handCursorPath(folder))); });
    trap.at(106, [&] { offerHomePageByChance(m_dialogs, m_hooks.drawOneToHundred); });
    trap.at(108, [&] { recordSampleListIfEmpty(); });
    // Repeats the check of step 108: the hook runs again only while nothing is stored under
    // Snapshot and a hook is set.
    trap.at(128, [&] { recordSampleListIfEmpty(); });
    trap.at(130, [&] { setWindowTitleAndIcon(); });
    trap.at(132, [&] { m_controls.fileListView->setHeaderHidden(false); });
    trap.at(134, [&] { m_controls.fileListView->header()->resizeSection(0, listColumnWidth); });
    trap.at(136, [&] {
        const QString outputFolder = m_settings.read(joinOption(JoinOptionKey::OutputFolder).settingsKey, desktopFolderPath());
        // Setting the text fires the edit's handler, which stores the folder; a store it fails is
        // reported as this step's failure.
        m_window.settingsWriteThrough().changeReportingFailedWrite(
            [&] { m_controls.outputFolderEdit->setText(outputFolder); });
    });
    // One numbered statement per item: 138, 140, ... 174.
    for (qsizetype i = 0; i < bitrateItems().size(); ++i)
        trap.at(138 + 2 * int(i), [&] { addBitrateItem(bitrateItems().at(i)); });
    trap.at(176, [&] { selectStoredBitrate(); });
    trap.at(178, [&] {
        setOptionFromStore(*m_controls.saveToFolderOption, joinOption(JoinOptionKey::SaveToFolder));
    });
    trap.at(180, [&] {
        setOptionFromStore(*m_controls.saveBesideFirstOption, joinOption(JoinOptionKey::BesideFirst));
    });
    // Set here rather than left to the save-option handler, since an option cleared in
    // setOptionFromStore never reaches that handler.
    if (trap.when(182, [&] { return m_controls.saveToFolderOption->isChecked(); }))
        trap.at(184, [&] { m_controls.outputFolderFrame->setEnabled(true); });
    else
        trap.at(186, [&] { m_controls.outputFolderFrame->setEnabled(false); });
}

// A drop-down list chooses nothing by itself: only the restore step picks
// (and so stores) the choice.
void StartupSequence::addBitrateItem(const QString& item)
{
    // Blocked signals keep the handler from storing anything. addItem on an empty combo makes that
    // item current, so the old index is put back: before the first item chosen is -1, addItem
    // makes it 0, and it is set back to -1.
    const QSignalBlocker quiet(m_controls.bitrateCombo);
    const int chosen = m_controls.bitrateCombo->currentIndex();
    m_controls.bitrateCombo->addItem(item);
    m_controls.bitrateCombo->setCurrentIndex(chosen);
}

void StartupSequence::recordSampleListIfEmpty()
{
    if (m_settings.read(QStringLiteral("Snapshot")).isEmpty() && m_hooks.recordSampleList)
        m_hooks.recordSampleList();
}

void StartupSequence::setWindowTitleAndIcon()
{
    m_window.setWindowTitle(productName());
    m_window.setWindowIcon(QIcon(m_window.programFolder() + QStringLiteral("/tessaloop.png")));
    m_dialogs.setApplicationTitle(shortTitle());
}

void StartupSequence::selectStoredBitrate()
{
    const JoinOptionRow& bitrate = joinOption(JoinOptionKey::Bitrate);
    const QString stored = m_settings.read(bitrate.settingsKey, bitrate.storedDefault);
    const int position = m_controls.bitrateCombo->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A stored text that matches no item exactly, case included, fails the step and leaves the
    // combo with no choice; "128 KBPS" does not match "128 kbps".
    if (position < 0)
        failStep(QStringLiteral("Invalid property value"));
    // Moving from no choice to position changes the text, so storeBitrate writes the choice back.
    m_window.settingsWriteThrough().changeReportingFailedWrite(
        [&] { m_controls.bitrateCombo->setCurrentIndex(position); });
}

void StartupSequence::setOptionFromStore(QRadioButton& option, const JoinOptionRow& row)
{
    const bool selected = SettingsStore::parseTruth(m_settings.read(row.settingsKey, row.storedDefault));
    // Already as stored: nothing changes and nothing is written.
    if (option.isChecked() == selected)
        return;
    if (selected) {
        // Counts as a click: stores both options.
        m_window.settingsWriteThrough().changeReportingFailedWrite([&] { option.setChecked(true); });
        return;
    }
    // Clearing one option leaves the other as it is, so the group lets go.
    m_controls.saveOptions->setExclusive(false);
    // The toggled(false) this sends is ignored by the save-option handler, so nothing is written,
    // and both options may end up cleared.
    option.setChecked(false);
    m_controls.saveOptions->setExclusive(true);
}

} // namespace tessaloop
