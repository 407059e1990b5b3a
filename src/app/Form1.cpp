/*
 * Builds the main window: its controls, the file list model, the join and the list helpers wired
 * to them, and a connection from each button to its action. Start-up is handed to FormLoad through
 * Form_Load, and the JoinControls overrides let the join read the list and the save and bitrate
 * controls and drive the progress bar. Busy is a counter that the editor, adder and pointer rules
 * reach through callbacks, and closing cancels a running join before quitting.
 */
#include "app/Form1.h"

#include "app/FormLoad.h"
#include "app/ListViewEvents.h"
#include "app/PointerRules.h"
#include "app/SettingsWriteThrough.h"
#include "app/StartupHelpers.h"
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

// Members are built in the order the header declares them: m_fileList precedes m_controls, and
// m_controls precedes m_progress and m_listView, which take its progress bar and list view.
Form1::Form1(UserDialogs& dialogs, SettingsStore& settings, QString programFolder, Form1Hooks hooks,
             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_settings(settings),
      m_programFolder(std::move(programFolder)),
      m_hooks(std::move(hooks)),
      m_controls(buildForm1Controls(*this)),
      m_progress(*m_controls.ProgressBar1),
      m_join(*this, dialogs, m_programFolder),
      m_listView(*m_controls.ListView1),
      m_editor(m_fileList, m_listView, dialogs, [this] { return isBusy(); }),
      m_drag(m_fileList, m_listView),
      m_adder(m_fileList, dialogs, settings, [this](bool busy) { setBusy(busy); })
{
    // An empty draw hook is replaced with the program's own, so start-up always has one to call.
    if (!m_hooks.drawOneToHundred)
        m_hooks.drawOneToHundred = tessaloop::drawOneToHundred;
    m_controls.ListView1->setModel(&m_fileList);
    setUpPointerRules();
    m_writeThrough = new SettingsWriteThrough(m_controls, m_settings, this);
    connect(m_controls.PushButton2, &QPushButton::clicked, this, [this] { m_join.start(); });
    m_listEvents = new ListViewEvents(*m_controls.ListView1, m_fileList, m_editor, m_drag, m_dialogs,
                                      m_programFolder + QStringLiteral("/drag.ico"));
    connectListButtons();
}

Form1::~Form1() = default;

void Form1::setUpPointerRules()
{
    // PointerRules is a QObject child of this window, so it goes with it; the busy check keeps it
    // from replacing the hourglass.
    m_pointers = new PointerRules(*this, [this] { return isBusy(); });
    for (QPushButton* button : m_controls.pushButtons())
        m_pointers->addHandArea(*button);
    m_pointers->addArrowArea(*this);
    for (QGroupBox* frame : m_controls.frames())
        m_pointers->addArrowArea(*frame);
    // Text1 shows the window's pointer too, not a text cursor of its own.
    m_pointers->addArrowArea(*m_controls.Text1);
}

void Form1::connectListButtons()
{
    // Each connection has this window as its context, so no handler runs after the window is
    // destroyed.
    const auto onClick = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    onClick(m_controls.PushButton3, [this] { m_editor.moveUp(); });
    onClick(m_controls.PushButton5, [this] { m_editor.moveDown(); });
    onClick(m_controls.PushButton10, [this] { m_editor.clearList(); });
    onClick(m_controls.PushButton1, [this] { m_adder.addByDialog(); });
    onClick(m_controls.PushButton4, [this] { m_adder.addByFolder(); });
    onClick(m_controls.PushButton11,
            [this] { loadSamplesClicked(m_fileList, m_programFolder, m_settings, m_dialogs); });
    onClick(m_controls.PushButton12, [this] {
        chooseOutputFolder(m_dialogs, m_settings,
                           [this](const QString& folder) { m_controls.Text1->setText(folder); });
    });
}

void Form1::Form_Load()
{
    // A temporary FormLoad holds only references and runs the numbered start-up steps within this
    // call.
    FormLoad(*this, m_controls, m_dialogs, m_settings, m_hooks).run();
}

void Form1::showCentred()
{
    // The frame geometry includes the title bar, so the whole window is centred in the screen's
    // area left free of taskbars.
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(screen()->availableGeometry().center());
    move(placed.topLeft());
    show();
}

void Form1::setBusy(bool busy)
{
    // Kept at zero or above, so an extra setBusy(false) cannot swallow a later true; e.g. true,
    // true, false leaves 1 and the hourglass stays.
    m_busyTasks = std::max(0, m_busyTasks + (busy ? 1 : -1));
    setCursor(isBusy() ? Qt::WaitCursor : Qt::ArrowCursor);
}

int Form1::fileCount() const
{
    return m_fileList.count();
}

QString Form1::fileAt(int position) const
{
    return m_fileList.textAt(position);
}

QString Form1::outputFolderText() const
{
    return m_controls.Text1->text();
}

bool Form1::saveToFolderSelected() const
{
    return m_controls.Option1->isChecked();
}

bool Form1::saveBesideFirstFile() const
{
    return m_controls.Option2->isChecked();
}

int Form1::bitrateChoicePosition() const
{
    return m_controls.Combo1->currentIndex();
}

QString Form1::bitrateChoiceText() const
{
    return m_controls.Combo1->currentText();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing ends the program at once, a running join with it: the job
    // stops its tool and removes its private folder and partial output.
    if (m_join.isJoining())
        m_join.cancel();
    // quit ends the event loop itself, not only this window.
    event->accept();
    QCoreApplication::quit();
}

} // namespace tessaloop
