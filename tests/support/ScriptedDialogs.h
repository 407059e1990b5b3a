#pragma once

#include "common/UserDialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace tessaloop::testing {

// Answers the program's dialogs from a script and records what was shown.
class ScriptedDialogs : public UserDialogs {
public:
    struct Message {
        QString text;
        Icon icon;
        QString title;
    };

    void setApplicationTitle(const QString& title) override { applicationTitle = title; }
    void showMessage(const QString& text, Icon icon, const QString& title) override;
    bool askYesNo(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& preset) override;
    QStringList chooseFiles(const QString& title, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    void showFolder(const QString& folder) override;
    void openWebPage(const QUrl& url) override;

    // Answers, taken in order; an empty queue gives No, Cancel or nothing.
    QQueue<bool> yesNoAnswers;
    QQueue<std::optional<QString>> textAnswers;
    QQueue<QStringList> fileAnswers;
    QQueue<QString> folderAnswers;

    // Runs whenever a message is shown, while it is "open".
    std::function<void(const Message&)> onMessage;

    // What the program showed or asked.
    QString applicationTitle;
    QList<Message> messages;
    QStringList questions;
    QStringList prompts;
    QStringList presets;
    QStringList fileDialogTitles;
    QStringList fileDialogFilters;
    QStringList folderDialogTitles;
    QStringList folderDialogStarts;
    QStringList shownFolders;
    QList<QUrl> openedPages;

    QStringList messageTexts() const;
};

} // namespace tessaloop::testing
