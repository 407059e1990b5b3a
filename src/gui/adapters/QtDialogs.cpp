/*
 * Shows messages, questions, text prompts and file or folder pickers through Qt dialogs parented
 * to the window given to setParentWindow, and hands folders and web pages to the desktop. Every
 * dialog title falls back to the application title, then to Qt's application name; message texts
 * are turned into LF-broken plain text and their boxes widened to fit the title.
 */
#include "gui/adapters/QtDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QCoreApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace tessaloop {

QString QtDialogs::displayText(const QString& text)
{
    QString shown = text;
    // CR LF must go first: replacing lone CR first would turn "a\r\nb" into "a\n\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The application's title is kept here rather than as Qt's application
// display name, which Qt appends to every window title on X11 ("Application
// Error — Tessaloop").
QString QtDialogs::titleOrApplication(const QString& title) const
{
    if (!title.isEmpty())
        return title;
    return m_applicationTitle.isEmpty() ? QCoreApplication::applicationName() : m_applicationTitle;
}

void QtDialogs::makeRoomForTitle(QMessageBox& box)
{
    // The title bar's buttons and the margins beside the title.
    constexpr int titleBarAllowance = 160;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // A title 200 pixels wide asks for a 360-pixel spacer.
    const int wanted = box.fontMetrics().horizontalAdvance(box.windowTitle()) + titleBarAllowance;
    // The spacer sits in a new row spanning every column, so it sets a minimum width without
    // moving the box's contents.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void QtDialogs::showMessage(const QString& text, Icon icon, const QString& title)
{
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    titleOrApplication(title), displayText(text), QMessageBox::Ok, m_window);
    // Text is shown as written, never read as rich text.
    box.setTextFormat(Qt::PlainText);
    makeRoomForTitle(box);
    box.exec();
}

bool QtDialogs::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, titleOrApplication({}), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setTextFormat(Qt::PlainText);
    makeRoomForTitle(box);
    // Anything but Yes, closing the box included, gives false.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::askText(const QString& prompt, const QString& preset)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(m_window, titleOrApplication({}), displayText(prompt),
                                                 QLineEdit::Normal, preset, &accepted);
    // Cancel gives no value, so an accepted empty answer stays distinct from it.
    if (!accepted)
        return std::nullopt;
    return answer;
}

QStringList QtDialogs::chooseFiles(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileNames(m_window, titleOrApplication(title), QString(), filter);
}

QString QtDialogs::chooseFolder(const QString& title, const QString& startFolder)
{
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
