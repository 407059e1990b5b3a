#pragma once

#include <QRect>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class QWidget;

namespace tessaloop {

class PlainTextProgressBar;

// The controls of the main window, by their names.
struct Form1Controls {
    QTreeView* ListView1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Add MP3 File(s)"
    QPushButton* PushButton2 = nullptr;  // "Start Joining"
    QPushButton* PushButton3 = nullptr;  // "Move Up"
    QPushButton* PushButton4 = nullptr;  // "Add All MP3 File(s) In Folder"
    QPushButton* PushButton5 = nullptr;  // "Move Down"
    QPushButton* PushButton10 = nullptr; // "Clear List"
    QPushButton* PushButton11 = nullptr; // "Load Sample/Example Files"
    QPushButton* PushButton12 = nullptr; // "..." (output folder)
    QGroupBox* Frame1 = nullptr;         // the output-folder row
    QGroupBox* Frame2 = nullptr;         // "Kilobits Per Second Option"
    QGroupBox* Frame3 = nullptr;         // "Save Option"
    QComboBox* Combo1 = nullptr;
    QRadioButton* Option1 = nullptr;     // "Save results to this folder:"
    QRadioButton* Option2 = nullptr;     // "Save results in folder of original file"
    QButtonGroup* SaveOptions = nullptr; // Option1 and Option2, exclusive
    QLineEdit* Text1 = nullptr;
    PlainTextProgressBar* ProgressBar1 = nullptr;

    QList<QPushButton*> pushButtons() const;
    QList<QGroupBox*> frames() const;
};

// The window's layout is given in twips, 15 to a pixel.
QRect fromTwips(int left, int top, int width, int height);

// Creates every control as a child of the window, at its place, with its
// name, text and font; the window gets its fonts, background and size.
Form1Controls buildForm1Controls(QWidget& window);

} // namespace tessaloop
