/*
 * Runs the window's start-up as a list of numbered steps handed to TrappedSteps under the report
 * name "Form1", "Form_Load". Some steps return a Flow that goes on, jumps forward to another
 * number or ends the run. The steps apply the skin and load the hand cursor when its file exists.
 * They then draw the home-page chance, record the sample list, set the title and icon and show the
 * list header. Last they fill and restore Text1, Combo1 and the save options from the settings.
 */
#include "app/FormLoad.h"

#include "app/CursorFile.h"
#include "app/Form1.h"
#include "app/PointerRules.h"
#include "app/SettingsWriteThrough.h"
#include "app/Skin.h"
#include "app/StartupHelpers.h"
#include "common/Paths.h"
#include "common/SettingsStore.h"
#include "common/UserDialogs.h"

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

// Index 0 is "Same bit rate as input file"; after it 18 rates fall from 320 to 8 kbps, 19 items in
// all.
const QStringList& bitrateItems()
{
    static const QStringList items{
        QStringLiteral("Same bit rate as input file"),
        QStringLiteral("320 kbps"), QStringLiteral("256 kbps"), QStringLiteral("224 kbps"),
        QStringLiteral("192 kbps"), QStringLiteral("160 kbps"), QStringLiteral("144 kbps"),
        QStringLiteral("128 kbps"), QStringLiteral("112 kbps"), QStringLiteral("96 kbps"),
        QStringLiteral("80 kbps"),  QStringLiteral("64 kbps"),  QStringLiteral("56 kbps"),
        QStringLiteral("48 kbps"),  QStringLiteral("40 kbps"),  QStringLiteral("32 kbps"),
        QStringLiteral("24 kbps"),  QStringLiteral("16 kbps"),  QStringLiteral("8 kbps")};
    return items;
}

FormLoad::FormLoad(Form1& form, const Form1Controls& controls, UserDialogs& dialogs,
                   SettingsStore& settings, const Form1Hooks& hooks)
    : m_form(form), m_controls(controls), m_dialogs(dialogs), m_settings(settings), m_hooks(hooks)
{
}

void FormLoad::run()
{
    TrappedSteps(m_dialogs, {QStringLiteral("Form1"), QStringLiteral("Form_Load")}).run(steps());
}

std::vector<Step> FormLoad::steps()
{
    // The steps capture by reference, which holds because run() executes them while this FormLoad
    // and the form's folder still exist.
    const QString& folder = m_form.programFolder();
    std::vector<Step> all{
        step(100, [&] { ApplySkin(m_form, m_controls, folder); }),
        step(102, [&] { return PathExists(handCursorPath(folder)) ? Flow::next() : Flow::goTo(106); }),
        step(104, [&] { m_form.pointerRules().setHandCursor(loadCursorFile(handCursorPath(folder))); }),
        step(106, [&] { HomePageChance(m_dialogs, m_hooks.drawOneToHundred); }),
        step(108, [&] { recordSampleListIfEmpty(); }),
        step(128, [&] { recordSampleListIfEmpty(); }),
        step(130, [&] { setWindowTitleAndIcon(); }),
        step(132, [&] { m_controls.ListView1->setHeaderHidden(false); }),
        step(134, [&] { m_controls.ListView1->header()->resizeSection(0, listColumnWidth); }),
        step(136, [&] {
            // Text1 falls back to the desktop folder when nothing is stored; the change is made
            // through the write-through, which reports a failed write.
            const QString folder = m_settings.read(QStringLiteral("Text1"), DesktopFolderPath());
            m_form.settingsWriteThrough().changeReportingFailedWrite([&] { m_controls.Text1->setText(folder); });
        }),
    };
    addBitrateItemSteps(all);
    all.insert(all.end(), {
        step(176, [&] { selectStoredBitrate(); }),
        step(178, [&] { setOptionFromStore(*m_controls.Option1, QStringLiteral("Option1"), QStringLiteral("1")); }),
        step(180, [&] { setOptionFromStore(*m_controls.Option2, QStringLiteral("Option2"), QStringLiteral("0")); }),
        step(182, [&] { return m_controls.Option1->isChecked() ? Flow::next() : Flow::goTo(186); }),
        step(184, [&] { m_controls.Frame1->setEnabled(true); return Flow::end(); }),
        step(186, [&] { m_controls.Frame1->setEnabled(false); }),
    });
    return all;
}

void FormLoad::addBitrateItemSteps(std::vector<Step>& steps)
{
    // The items take steps 138, 140 and so on: the 19th gets 174, just before the restore step
    // 176.
    int line = 138;
    for (const QString& item : bitrateItems()) {
        steps.push_back(step(line, [this, item] {
            // A drop-down list chooses nothing by itself: only the restore
            // step picks (and so stores) the choice.
            const QSignalBlocker quiet(m_controls.Combo1);
            // Adding to an empty combo box makes its first item current; setting back the index
            // read before (-1 at first) leaves no choice until step 176.
            const int chosen = m_controls.Combo1->currentIndex();
            m_controls.Combo1->addItem(item);
            m_controls.Combo1->setCurrentIndex(chosen);
        }));
        line += 2;
    }
}

void FormLoad::recordSampleListIfEmpty()
{
    if (m_settings.read(QStringLiteral("Snapshot")).isEmpty() && m_hooks.recordSampleList)
        m_hooks.recordSampleList();
}

void FormLoad::setWindowTitleAndIcon()
{
    m_form.setWindowTitle(productName());
    m_form.setWindowIcon(QIcon(m_form.programFolder() + QStringLiteral("/tessaloop.png")));
    m_dialogs.setApplicationTitle(ShortTitle());
}

void FormLoad::selectStoredBitrate()
{
    const QString stored = m_settings.read(QStringLiteral("kbps"), QStringLiteral("128 kbps"));
    // Exact, case-sensitive match: a stored "128 KBPS" is not found, while the default "128 kbps"
    // is found at position 7.
    const int position = m_controls.Combo1->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position < 0)
        failStep(QStringLiteral("Invalid property value"));
    m_form.settingsWriteThrough().changeReportingFailedWrite(
        [&] { m_controls.Combo1->setCurrentIndex(position); });
}

void FormLoad::setOptionFromStore(QRadioButton& option, const QString& key, const QString& defaultValue)
{
    // Option1 defaults to "1" and Option2 to "0", so without stored values Option1 stays the one
    // checked.
    const bool selected = SettingsStore::parseTruth(m_settings.read(key, defaultValue));
    // Already in the wanted state: nothing changes, so nothing is written.
    if (option.isChecked() == selected)
        return;
    if (selected) {
        // Counts as a click: stores both options.
        m_form.settingsWriteThrough().changeReportingFailedWrite([&] { option.setChecked(true); });
        return;
    }
    // Clearing one option leaves the other as it is, so the group lets go.
    m_controls.SaveOptions->setExclusive(false);
    option.setChecked(false);
    m_controls.SaveOptions->setExclusive(true);
}

} // namespace tessaloop
