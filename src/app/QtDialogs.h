#pragma once

#include "common/UserDialogs.h"

#include <QPointer>
#include <QWidget>

namespace tessaloop {

// The program's dialogs on Qt Widgets, each modal to the main window.
class QtDialogs : public UserDialogs {
public:
    void setParentWindow(QWidget* window) { m_window = window; }

    void showMessage(const QString& text, Icon icon = Icon::None, const QString& title = {}) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& preset) override;
    QStringList chooseFiles(const QString& title, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    void showFolder(const QString& folder) override;
    void openWebPage(const QUrl& url) override;

    // Message texts carry CR LF and lone CR line ends; a label breaks lines on LF only.
    static QString displayText(const QString& text);

private:
    static QString titleOrApplication(const QString& title);

    QPointer<QWidget> m_window;
};

} // namespace tessaloop
