/*
 * Builds the main window's fixed layout of Qt widgets from coordinates in twips, with a light
 * palette, bold Arial fonts and accessible names. Small factories name, place and style each kind
 * of control; buildMainWindowControls creates every control in turn, nests the bitrate box and the
 * save options inside their frames, and returns the pointers in a MainWindowControls. Children
 * take the window's font and palette unless a factory sets their own.
 */
#include "gui/controls/MainWindowControls.h"

#include "gui/accessibility/AccessibleCaptions.h"
#include "gui/controls/ButtonPictures.h"
#include "gui/controls/PictureButton.h"
#include "gui/controls/PlainTextProgressBar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>

#include <cmath>

namespace tessaloop {

namespace {

constexpr double twipsPerPixel = 15.0;

QFont boldArial(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The window is white with dark text under every desktop theme: its
// palette is made here, light, rather than taken from the desktop, whose
// theme may be dark (light text on the white frames, black bands behind the
// options). The window's controls inherit it. Every role is set by name: a
// desktop theme also gives palettes of its own to kinds of controls
// (buttons, lists, frames), and over those a child inherits only the roles
// that were set on its window by name.
QPalette whiteWindowPalette()
{
    // The two-colour constructor derives every other role from the button and window colours
    // given.
    const QPalette light(QColor(239, 239, 239), Qt::white); // button face, window
    QPalette palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colorGroup = QPalette::ColorGroup(group);
            const auto colorRole = QPalette::ColorRole(role);
            // Copying role by role through setBrush covers every group and role of light, so the
            // palette the window gets has each of them set explicitly.
            palette.setBrush(colorGroup, colorRole, light.brush(colorGroup, colorRole));
        }
    }
    return palette;
}

void paintWhite(QWidget& widget)
{
    // The background is filled from the palette's Window brush, so the widget is white rather than
    // whatever its style would draw.
    widget.setBackgroundRole(QPalette::Window);
    widget.setAutoFillBackground(true);
}

template <typename W>
W* place(W* widget, const char* name, const QRect& geometry)
{
    // place returns the pointer it was given, typed as passed, so callers can go on configuring
    // the widget.
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QPushButton* pushButton(QWidget& parent, const char* name, const QString& caption, const QRect& geometry)
{
    // Buttons get 11.25-point bold, larger than the 9-point window font they would otherwise
    // inherit.
    auto* button = place(new QPushButton(caption, &parent), name, geometry);
    button->setFont(boldArial(11.25));
    return button;
}

QPushButton* pictureButton(QWidget& parent, const char* name, const QPixmap& picture,
                           const QString& caption, const QRect& geometry)
{
    // The picture is drawn above the caption by PictureButton's own painting.
    auto* button = place(new PictureButton(picture, caption, &parent), name, geometry);
    button->setFont(boldArial(11.25));
    return button;
}

QGroupBox* frame(QWidget& parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* box = place(new QGroupBox(caption, &parent), name, geometry);
    // Frames are filled white so that their inside is white under any theme.
    paintWhite(*box);
    return box;
}

QRadioButton* option(QWidget& parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = place(new QRadioButton(caption, &parent), name, geometry);
    // Options fill their own background too, so no themed band shows behind them.
    paintWhite(*button);
    return button;
}

QTreeView* listView(QWidget& window)
{
    // 120, 120, 6840 and 2535 twips come to 8, 8, 456 and 169 pixels.
    auto* view = place(new QTreeView(&window), "ListView1", fromTwips(120, 120, 6840, 2535));
    view->setRootIsDecorated(false);
    // One file is selected at a time, and the list is never edited in place.
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformRowHeights(true);
    // Names are never shortened with an ellipsis; a long one runs past the column and is reached
    // by scrolling, as the tool tip says.
    view->setTextElideMode(Qt::ElideNone);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->header()->setStretchLastSection(false);
    view->setHeaderHidden(true); // until start-up adds the column
    view->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                                    "Move | line to right and out of window to reveal full names."));
    return view;
}

// Names that a screen reader reads for the controls with no caption of
// their own, or one that says nothing ("..."). The bitrate box is named by
// its frame's caption, which the frame then leaves to it. The bar's
// description is its whole text (PlainTextProgressBar).
void nameForScreenReaders(const MainWindowControls& c)
{
    // The frame's title is copied once; a later change to it does not rename the box.
    c.bitrateCombo->setAccessibleName(c.bitrateFrame->title());
    c.fileListView->setAccessibleName(QStringLiteral("Files to join, in order"));
    c.fileListView->setAccessibleDescription(
        QStringLiteral("Delete removes the selected file; Move Up and Move Down move it; "
                       "files and folders dropped here are added"));
    c.outputFolderEdit->setAccessibleName(QStringLiteral("Output folder"));
    c.outputFolderEdit->setAccessibleDescription(
        QStringLiteral("The folder that Joined.mp3 is saved in when \"Save results to this folder:\" is chosen"));
    c.chooseOutputFolderButton->setAccessibleName(QStringLiteral("Choose the output folder"));
    c.progressBar->setAccessibleName(QStringLiteral("Join progress"));
}

} // namespace

QRect fromTwips(int left, int top, int width, int height)
{
    // Rounds to the nearest pixel: 2535 twips is 169 pixels, 7 twips is 0 and 8 twips is 1.
    auto px = [](int twips) { return int(std::lround(twips / twipsPerPixel)); };
    return {px(left), px(top), px(width), px(height)};
}

QList<QPushButton*> MainWindowControls::pushButtons() const
{
    // Every push button, the two picture buttons included.
    return {addFilesButton, startJoiningButton, moveUpButton, addFolderButton,
            moveDownButton, clearListButton, loadSamplesButton, chooseOutputFolderButton};
}

QList<QGroupBox*> MainWindowControls::frames() const
{
    return {outputFolderFrame, bitrateFrame, saveOptionFrame};
}

MainWindowControls buildMainWindowControls(QWidget& window)
{
    // The window and every control that sets no font of its own use 9-point bold Arial.
    window.setFont(boldArial(9));
    window.setPalette(whiteWindowPalette());
    paintWhite(window);
    // 536 by 504 pixels is 8040 by 7560 twips; the window cannot be resized, so the fixed
    // geometries below stay in place.
    window.setFixedSize(536, 504);

    announceControlsByTheirCaptions();
    MainWindowControls c;
    c.fileListView = listView(window);
    c.moveUpButton = pictureButton(window, "PushButton3", upArrowPicture(), QStringLiteral("Move Up"),
                                   fromTwips(7080, 120, 840, 1200));
    c.moveDownButton = pictureButton(window, "PushButton5", downArrowPicture(), QStringLiteral("Move Down"),
                                     fromTwips(7080, 1440, 840, 1200));
    c.addFilesButton = pushButton(window, "PushButton1", QStringLiteral("Add MP3 File(s)"),
                                  fromTwips(120, 2750, 3840, 405));
    c.addFolderButton = pushButton(window, "PushButton4", QStringLiteral("Add All MP3 File(s) In Folder"),
                                   fromTwips(4080, 2750, 3840, 405));
    c.clearListButton = pushButton(window, "PushButton10", QStringLiteral("Clear List"),
                                   fromTwips(120, 3260, 3840, 405));
    c.loadSamplesButton = pushButton(window, "PushButton11", QStringLiteral("Load Sample/Example Files"),
                                     fromTwips(4080, 3260, 3840, 405));

    c.bitrateFrame = frame(window, "Frame2", QStringLiteral("Kilobits Per Second Option"),
                           fromTwips(120, 3720, 7800, 800));
    // Geometries of controls inside a frame count from that frame's corner: the combo starts 16
    // pixels from the frame's left and 20 from its top.
    c.bitrateCombo = place(new QComboBox(c.bitrateFrame), "Combo1", fromTwips(240, 300, 7320, 345));
    c.bitrateCombo->setEditable(false);

    c.saveOptionFrame =
        frame(window, "Frame3", QStringLiteral("Save Option"), fromTwips(120, 4590, 7800, 1815));
    c.saveToFolderOption = option(*c.saveOptionFrame, "Option1", QStringLiteral("Save results to this folder:"),
                                  fromTwips(240, 300, 3615, 255));
    // An untitled frame nested in the save frame, so its own geometry counts from that frame's
    // corner.
    c.outputFolderFrame = frame(*c.saveOptionFrame, "Frame1", QString(), fromTwips(480, 510, 6840, 810));
    c.outputFolderEdit = place(new QLineEdit(c.outputFolderFrame), "Text1", fromTwips(240, 300, 5670, 345));
    c.chooseOutputFolderButton = pushButton(*c.outputFolderFrame, "PushButton12", QStringLiteral("..."),
                                            fromTwips(6000, 300, 600, 345));
    c.saveBesideFirstOption = option(*c.saveOptionFrame, "Option2",
                                     QStringLiteral("Save results in folder of original file"),
                                     fromTwips(240, 1410, 3615, 255));
    // The first option is the one chosen at start.
    c.saveToFolderOption->setChecked(true);
    c.saveOptions = new QButtonGroup(c.saveOptionFrame);
    c.saveOptions->setObjectName(QStringLiteral("SaveOptions"));
    // The group, owned by the save frame, keeps exactly one of the two options checked.
    c.saveOptions->addButton(c.saveToFolderOption);
    c.saveOptions->addButton(c.saveBesideFirstOption);

    c.startJoiningButton = pushButton(window, "PushButton2", QStringLiteral("Start Joining"),
                                      fromTwips(120, 6520, 7800, 405));
    c.progressBar = place(new PlainTextProgressBar(&window), "ProgressBar1", fromTwips(120, 7040, 7800, 405));
    // The bar runs from 0 to 100, the range ProgressBarDisplay clamps its values to.
    c.progressBar->setRange(0, 100);
    c.progressBar->setValue(0);
    c.progressBar->setTextVisible(true);
    c.progressBar->setAlignment(Qt::AlignCenter);
    // Last, since the bitrate box's name is read from its frame's title.
    nameForScreenReaders(c);
    return c;
}

} // namespace tessaloop
