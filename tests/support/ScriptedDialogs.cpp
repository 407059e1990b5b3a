/*
 * Plays the program's dialogs from queued answers and logs every call. Each method first records
 * its arguments in its own list. It then returns the next queued answer or, once that queue is
 * empty, a refusal: false, no text, no files or an empty folder.
 */
#include "ScriptedDialogs.h"

namespace tessaloop::testing {

void ScriptedDialogs::showMessage(const QString& text, Icon icon, const QString& title)
{
    messages.append({text, icon, title});
    // The callback runs after the message is appended, so it can inspect messages or refill the
    // queues before the program goes on.
    if (onMessage)
        onMessage(messages.last());
}

bool ScriptedDialogs::askYesNo(const QString& text)
{
    questions.append(text);
    // An empty queue answers No without dequeuing. Otherwise the front answer is removed and
    // returned.
    return !yesNoAnswers.isEmpty() && yesNoAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::askText(const QString& prompt, const QString& preset)
{
    prompts.append(prompt);
    presets.append(preset);
    // An empty queue gives nullopt, the same as a queued Cancel.
    return textAnswers.isEmpty() ? std::nullopt : textAnswers.dequeue();
}

QStringList ScriptedDialogs::chooseFiles(const QString& title, const QString& filter)
{
    fileDialogTitles.append(title);
    fileDialogFilters.append(filter);
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
}

QString ScriptedDialogs::chooseFolder(const QString& title, const QString& startFolder)
{
    folderDialogTitles.append(title);
    folderDialogStarts.append(startFolder);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

void ScriptedDialogs::showFolder(const QString& folder)
{
    shownFolders.append(folder);
}

void ScriptedDialogs::openWebPage(const QUrl& url)
{
    openedPages.append(url);
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Message& message : messages)
        texts.append(message.text);
    return texts;
}

} // namespace tessaloop::testing
