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

// The controls of the main window. Their objectNames are the names that
// the settings and the error reports use ("PushButton2", "Text1", ...).
struct MainWindowControls {
    QTreeView* fileListView = nullptr;
    QPushButton* addFilesButton = nullptr;
    QPushButton* startJoiningButton = nullptr;
    QPushButton* moveUpButton = nullptr;
    QPushButton* addFolderButton = nullptr;
    QPushButton* moveDownButton = nullptr;
    QPushButton* clearListButton = nullptr;
    QPushButton* loadSamplesButton = nullptr;
    QPushButton* chooseOutputFolderButton = nullptr;
    QGroupBox* outputFolderFrame = nullptr; // holds the folder box and its "..." button
    QGroupBox* bitrateFrame = nullptr;
    QGroupBox* saveOptionFrame = nullptr;
    QComboBox* bitrateCombo = nullptr;
    QRadioButton* saveToFolderOption = nullptr;
    QRadioButton* saveBesideFirstOption = nullptr;
    QButtonGroup* saveOptions = nullptr; // the two options, exclusive
    QLineEdit* outputFolderEdit = nullptr;
    PlainTextProgressBar* progressBar = nullptr;

    QList<QPushButton*> pushButtons() const;
    QList<QGroupBox*> frames() const;
};

// The window's layout is given in twips, 15 to a pixel.
QRect fromTwips(int left, int top, int width, int height);

// Creates every control as a child of the window, at its place, with its
// name, text and font; the window gets its fonts, background and size.
MainWindowControls buildMainWindowControls(QWidget& window);

} // namespace tessaloop
