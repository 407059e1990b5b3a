#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tessaloop {

// Everything the program asks of the user or the desktop. The window owns the
// real implementation; tests answer from a script.
class UserDialogs {
public:
    enum class Icon { None, Warning };

    virtual ~UserDialogs() = default;

    // The title of every box and prompt that names none of its own.
    virtual void setApplicationTitle(const QString& title) = 0;

    // A modal box with one OK button. An empty title means the application's.
    virtual void showMessage(const QString& text, Icon icon = Icon::None,
                             const QString& title = {}) = 0;
    // A modal Yes/No question titled with the application's title.
    virtual bool askYesNo(const QString& text) = 0;
    // An input box titled with the application's title; nullopt for Cancel.
    virtual std::optional<QString> askText(const QString& prompt, const QString& preset) = 0;
    // The open-file dialog with multiple selection; empty for Cancel.
    virtual QStringList chooseFiles(const QString& title, const QString& filter) = 0;
    // The folder dialog opened at startFolder; empty for Cancel.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
    // Shows a folder in the desktop's file browser.
    virtual void showFolder(const QString& folder) = 0;
    // Opens a web page in the system's browser, without waiting for it.
    virtual void openWebPage(const QUrl& url) = 0;
};

} // namespace tessaloop
