#pragma once

#include "common/UserDialogs.h"

#include <QPointer>

class QMessageBox;
#include <QWidget>

namespace tessaloop {

// The program's dialogs on Qt Widgets, each modal to the main window.
class QtDialogs : public UserDialogs {
public:
    void setParentWindow(QWidget* window) { m_window = window; }

    void setApplicationTitle(const QString& title) override { m_applicationTitle = title; }
    void showMessage(const QString& text, Icon icon = Icon::None, const QString& title = {}) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& preset) override;
    QStringList chooseFiles(const QString& title, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    void showFolder(const QString& folder) override;
    void openWebPage(const QUrl& url) override;

    // Message texts carry CR LF and lone CR line ends; a label breaks lines on LF only.
    static QString displayText(const QString& text);

    // Widens a box so that a window manager can show its whole title, which
    // it draws beside the window's own buttons: a box as narrow as its text
    // "Done." would show its title cut to ".".
    static void makeRoomForTitle(QMessageBox& box);

private:
    QString titleOrApplication(const QString& title) const;

    QPointer<QWidget> m_window;
    QString m_applicationTitle;
};

} // namespace tessaloop
