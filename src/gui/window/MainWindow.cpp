/*
 * The window builds its parts as members in declaration order, then the constructor body sets the
 * list model, pointer rules, settings write-through, list events and button handlers. Busy is a
 * count fed by the callbacks of the join controls and the file adder, and read by the editor and
 * the pointer rules.
 */
#include "gui/window/MainWindow.h"

#include "gui/controls/PlainTextProgressBar.h"
#include "gui/startup/StartupHelpers.h"
#include "gui/window/ListViewEvents.h"
#include "gui/window/PointerRules.h"
#include "gui/window/SettingsWriteThrough.h"
#include "gui/window/StartupSequence.h"
#include "filelist/DroppedFiles.h"
#include "filelist/SampleFiles.h"
#include "folders/OutputFolderButton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace tessaloop {

// m_join is given m_programFolder rather than the parameter, which has already been moved into
// that member.
MainWindow::MainWindow(UserDialogs& dialogs, SettingsStore& settings, QString programFolder, StartupHooks hooks,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_settings(settings),
      m_programFolder(std::move(programFolder)),
      m_hooks(std::move(hooks)),
      m_controls(buildMainWindowControls(*this)),
      m_progress(*m_controls.progressBar),
      m_joinControls(m_fileList, m_controls, m_progress,
                     [this](bool busy) {
                         // m_desktop is declared, and so built, after m_joinControls, so this
                         // callback must not fire during construction.
                         setBusy(busy);
                         m_desktop.joinBusy(busy);
                     }),
      m_join(m_joinControls, dialogs, m_programFolder),
      m_desktop(m_join, m_joinControls, *this, dialogs),
      m_listView(*m_controls.fileListView),
      m_editor(m_fileList, m_listView, dialogs, [this] { return isBusy(); }),
      m_drag(m_fileList, m_listView),
      m_adder(m_fileList, dialogs, settings, [this](bool busy) { setBusy(busy); })
{
    if (!m_hooks.drawOneToHundred)
        m_hooks.drawOneToHundred = tessaloop::drawOneToHundred;
    // Set before ListViewEvents, whose Delete handling clears selectionModel(), which the view
    // only has once it has a model.
    m_controls.fileListView->setModel(&m_fileList);
    setUpPointerRules();
    m_writeThrough = new SettingsWriteThrough(m_controls, m_settings, this);
    connect(m_controls.startJoiningButton, &QPushButton::clicked, this, [this] { m_join.start(); });
    // ListViewEvents makes the view its parent, so it goes with the view; a missing drag.ico
    // leaves the arrow as the drag cursor.
    m_listEvents = new ListViewEvents(*m_controls.fileListView, m_fileList, m_editor, m_drag, m_dialogs,
                                      m_programFolder + QStringLiteral("/drag.ico"));
    connectListButtons();
}

MainWindow::~MainWindow() = default;

void MainWindow::setUpPointerRules()
{
    m_pointers = new PointerRules(*this, [this] { return isBusy(); });
    for (QPushButton* button : m_controls.pushButtons())
        m_pointers->addHandArea(*button);
    m_pointers->addArrowArea(*this);
    for (QGroupBox* frame : m_controls.frames())
        m_pointers->addArrowArea(*frame);
    m_pointers->addArrowArea(*m_controls.outputFolderEdit);
}

void MainWindow::connectListButtons()
{
    // The window is the context of each connection, so no handler outlives it.
    const auto onClick = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    onClick(m_controls.moveUpButton, [this] { m_editor.moveUp(); });
    onClick(m_controls.moveDownButton, [this] { m_editor.moveDown(); });
    onClick(m_controls.clearListButton, [this] { m_editor.clearList(); });
    onClick(m_controls.addFilesButton, [this] { m_adder.addByDialog(); });
    onClick(m_controls.addFolderButton, [this] { m_adder.addByFolder(); });
    onClick(m_controls.loadSamplesButton,
            [this] { loadSamplesClicked(m_fileList, m_programFolder, m_settings, m_dialogs); });
    onClick(m_controls.chooseOutputFolderButton, [this] {
        chooseOutputFolder(m_dialogs, m_settings,
                           [this](const QString& folder) { m_controls.outputFolderEdit->setText(folder); });
    });
}

void MainWindow::runStartup()
{
    StartupSequence(*this, m_controls, m_dialogs, m_settings, m_hooks).run();
}

void MainWindow::showCentred()
{
    // Centred on the available area, which leaves out panels: a 600×400 frame on a 1920×1040 area
    // at the origin gets its top-left at (660, 320).
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(screen()->availableGeometry().center());
    move(placed.topLeft());
    show();
}

void MainWindow::addEntries(const QStringList& entries)
{
    // Another start may forward no entries just to raise the window; nothing is added then.
    if (!entries.isEmpty())
        addDropped(m_fileList, entries, m_dialogs);
}

void MainWindow::bringToFront()
{
    // Only the minimised flag is cleared, so a maximised window stays maximised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::setBusy(bool busy)
{
    // Clamped at zero so that an unmatched setBusy(false) cannot leave a negative count. For
    // example, a join starts (1) and then a scan starts (2); the join ending leaves 1, and the
    // hourglass stays until the scan ends.
    m_busyTasks = std::max(0, m_busyTasks + (busy ? 1 : -1));
    setCursor(isBusy() ? Qt::WaitCursor : Qt::ArrowCursor);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing ends the program at once, a running join with it: the job
    // stops its tool and removes its private folder and partial output.
    if (m_join.isJoining())
        m_join.cancel();
    event->accept();
    QCoreApplication::quit();
}

} // namespace tessaloop
