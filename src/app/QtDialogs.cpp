/*
 * Shows the program's messages, questions, text prompts and file and folder pickers with Qt
 * Widgets, and opens folders and web pages through the desktop. Each dialog gets m_window as its
 * parent. Every message or prompt first passes through displayText, and an empty title is replaced
 * by the application's display name.
 */
#include "app/QtDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace tessaloop {

QString QtDialogs::displayText(const QString& text)
{
    QString shown = text;
    // Order matters: turning CR LF into LF first keeps "a\r\nb" as one break, whereas turning lone
    // CR first would give "a\n\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QString QtDialogs::titleOrApplication(const QString& title)
{
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

void QtDialogs::showMessage(const QString& text, Icon icon, const QString& title)
{
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    titleOrApplication(title), displayText(text), QMessageBox::Ok, m_window);
    // Plain text, so a message that holds a name such as "<b>.mp3" is not taken for rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, titleOrApplication({}), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setTextFormat(Qt::PlainText);
    // Any result but Yes, such as closing the box, counts as no.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::askText(const QString& prompt, const QString& preset)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(m_window, titleOrApplication({}), displayText(prompt),
                                                 QLineEdit::Normal, preset, &accepted);
    // A cancel gives nullopt, so it stays apart from an accepted empty answer.
    if (!accepted)
        return std::nullopt;
    return answer;
}

QStringList QtDialogs::chooseFiles(const QString& title, const QString& filter)
{
    // An empty list means the user cancelled.
    return QFileDialog::getOpenFileNames(m_window, titleOrApplication(title), QString(), filter);
}

QString QtDialogs::chooseFolder(const QString& title, const QString& startFolder)
{
    // An empty string means the user cancelled.
    return QFileDialog::getExistingDirectory(m_window, titleOrApplication(title), startFolder,
                                             QFileDialog::ShowDirsOnly);
}

void QtDialogs::showFolder(const QString& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void QtDialogs::openWebPage(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

} // namespace tessaloop
