/*
 * Builds the main window's fixed layout by hand. Each control is made as a child of the window or
 * of a frame, named, placed at a rectangle converted from twips, and given a bold Arial font or a
 * white background. buildForm1Controls returns the plain pointers in a Form1Controls, while the
 * widgets belong to their Qt parents. The window gets a light palette, so its look does not follow
 * a dark desktop theme.
 */
#include "app/Form1Controls.h"

#include "app/ButtonPictures.h"
#include "app/PictureButton.h"
#include "app/PlainTextProgressBar.h"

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

// At 1440 twips to the inch, 15 to a pixel is 96 pixels to the inch.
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
    // The two-color constructor derives every other role from the button face and the window
    // color; the loops copy each of them, in every color group.
    const QPalette light(QColor(239, 239, 239), Qt::white); // button face, window
    QPalette palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colorGroup = QPalette::ColorGroup(group);
            const auto colorRole = QPalette::ColorRole(role);
            palette.setBrush(colorGroup, colorRole, light.brush(colorGroup, colorRole));
        }
    }
    return palette;
}

void paintWhite(QWidget& widget)
{
    // With auto-fill on, the widget fills its area with the window's white before painting,
    // covering whatever the theme draws behind it.
    widget.setBackgroundRole(QPalette::Window);
    widget.setAutoFillBackground(true);
}

// Names and places the widget and returns it with its own type, so the caller can go on with
// type-specific setup.
template <typename W>
W* place(W* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QPushButton* pushButton(QWidget& parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = place(new QPushButton(caption, &parent), name, geometry);
    button->setFont(boldArial(11.25));
    return button;
}

QPushButton* pictureButton(QWidget& parent, const char* name, const QPixmap& picture,
                           const QString& caption, const QRect& geometry)
{
    auto* button = place(new PictureButton(picture, caption, &parent), name, geometry);
    button->setFont(boldArial(11.25));
    return button;
}

QGroupBox* frame(QWidget& parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* box = place(new QGroupBox(caption, &parent), name, geometry);
    paintWhite(*box);
    return box;
}

QRadioButton* option(QWidget& parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = place(new QRadioButton(caption, &parent), name, geometry);
    paintWhite(*button);
    return button;
}

QTreeView* listView(QWidget& window)
{
    // 6840 by 2535 twips become 456 by 169 pixels. Single selection with no editing in place: the
    // list is changed only through code.
    auto* view = place(new QTreeView(&window), "ListView1", fromTwips(120, 120, 6840, 2535));
    view->setRootIsDecorated(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformRowHeights(true);
    view->setTextElideMode(Qt::ElideNone);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The column keeps the width start-up gives it, and with no eliding a long name scrolls
    // sideways rather than being shortened.
    view->header()->setStretchLastSection(false);
    view->setHeaderHidden(true); // until start-up adds the column
    view->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                                    "Move | line to right and out of window to reveal full names."));
    return view;
}

} // namespace

QRect fromTwips(int left, int top, int width, int height)
{
    // Each value is rounded on its own; e.g. 405 twips give 27 pixels, 345 give 23 and 255 give
    // 17.
    auto px = [](int twips) { return int(std::lround(twips / twipsPerPixel)); };
    return {px(left), px(top), px(width), px(height)};
}

QList<QPushButton*> Form1Controls::pushButtons() const
{
    // Every push button: Form1 makes each one a hand area of the pointer rules.
    return {PushButton1, PushButton2, PushButton3, PushButton4,
            PushButton5, PushButton10, PushButton11, PushButton12};
}

QList<QGroupBox*> Form1Controls::frames() const
{
    return {Frame1, Frame2, Frame3};
}

Form1Controls buildForm1Controls(QWidget& window)
{
    // Set before any child exists; children inherit the 9-point font unless they set their own, as
    // the buttons do with 11.25.
    window.setFont(boldArial(9));
    window.setPalette(whiteWindowPalette());
    paintWhite(window);
    // A fixed 536 by 504 pixels, so the twip-placed controls are never rearranged.
    window.setFixedSize(536, 504);

    Form1Controls c;
    c.ListView1 = listView(window);
    c.PushButton3 = pictureButton(window, "PushButton3", upArrowPicture(), QStringLiteral("Move Up"),
                                  fromTwips(7080, 120, 840, 1200));
    c.PushButton5 = pictureButton(window, "PushButton5", downArrowPicture(), QStringLiteral("Move Down"),
                                  fromTwips(7080, 1440, 840, 1200));
    c.PushButton1 = pushButton(window, "PushButton1", QStringLiteral("Add MP3 File(s)"),
                               fromTwips(120, 2750, 3840, 405));
    c.PushButton4 = pushButton(window, "PushButton4", QStringLiteral("Add All MP3 File(s) In Folder"),
                               fromTwips(4080, 2750, 3840, 405));
    c.PushButton10 = pushButton(window, "PushButton10", QStringLiteral("Clear List"),
                                fromTwips(120, 3260, 3840, 405));
    c.PushButton11 = pushButton(window, "PushButton11", QStringLiteral("Load Sample/Example Files"),
                                fromTwips(4080, 3260, 3840, 405));

    c.Frame2 = frame(window, "Frame2", QStringLiteral("Kilobits Per Second Option"),
                     fromTwips(120, 3720, 7800, 800));
    // The rectangle is relative to Frame2: 240 twips puts Combo1 16 pixels in from the frame's
    // left edge.
    c.Combo1 = place(new QComboBox(c.Frame2), "Combo1", fromTwips(240, 300, 7320, 345));
    c.Combo1->setEditable(false);

    c.Frame3 = frame(window, "Frame3", QStringLiteral("Save Option"), fromTwips(120, 4590, 7800, 1815));
    c.Option1 = option(*c.Frame3, "Option1", QStringLiteral("Save results to this folder:"),
                       fromTwips(240, 300, 3615, 255));
    // Frame1 sits inside Frame3 and holds Text1 and PushButton12, so enabling or disabling Frame1
    // does so to both at once.
    c.Frame1 = frame(*c.Frame3, "Frame1", QString(), fromTwips(480, 510, 6840, 810));
    c.Text1 = place(new QLineEdit(c.Frame1), "Text1", fromTwips(240, 300, 5670, 345));
    c.PushButton12 = pushButton(*c.Frame1, "PushButton12", QStringLiteral("..."),
                                fromTwips(6000, 300, 600, 345));
    c.Option2 = option(*c.Frame3, "Option2", QStringLiteral("Save results in folder of original file"),
                       fromTwips(240, 1410, 3615, 255));
    // Option1 starts checked, and the exclusive group keeps to one checked option from then on.
    c.Option1->setChecked(true);
    c.SaveOptions = new QButtonGroup(c.Frame3);
    c.SaveOptions->setObjectName(QStringLiteral("SaveOptions"));
    c.SaveOptions->addButton(c.Option1);
    c.SaveOptions->addButton(c.Option2);

    c.PushButton2 = pushButton(window, "PushButton2", QStringLiteral("Start Joining"),
                               fromTwips(120, 6520, 7800, 405));
    // The value 0 in the range 0 to 100 starts the bar empty.
    c.ProgressBar1 = place(new PlainTextProgressBar(&window), "ProgressBar1", fromTwips(120, 7040, 7800, 405));
    c.ProgressBar1->setRange(0, 100);
    c.ProgressBar1->setValue(0);
    c.ProgressBar1->setTextVisible(true);
    c.ProgressBar1->setAlignment(Qt::AlignCenter);
    return c;
}

} // namespace tessaloop
