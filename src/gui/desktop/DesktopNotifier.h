#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace tessaloop {

class SessionBus;
class UserDialogs;

// Tells the desktop how a join ended, in a notification, for a user who is
// looking at another window; one who has the window in front sees its box.
// A joined file is told by its name and folder, and, where the notification
// service offers actions, with one that shows it in the file manager.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // dialogs shows the folder where the desktop has no file manager that
    // shows a file.
    DesktopNotifier(SessionBus& bus, UserDialogs& dialogs);
    ~DesktopNotifier() override;

    // Asks, once and without waiting, what the notification service can do
    // (read markup in a body, offer actions); before the first outcome, so
    // that the answer is in when it comes.
    void prepare();
    bool readsMarkup() const { return m_readsMarkup; }
    bool offersActions() const { return m_offersActions; }

    // text as the window's box shows it; joinedFile the file a join made,
    // empty when it failed.
    void tellOutcome(const QString& text, const QString& joinedFile, bool windowInFront);

    static QString showInFolderAction() { return QStringLiteral("show-in-folder"); }

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id);

private:
    void notify(const QString& summary, const QString& body, const QString& joinedFile);
    void showInFileManager(const QString& file);

    SessionBus& m_bus;
    UserDialogs& m_dialogs;
    bool m_asked = false;
    bool m_readsMarkup = false;
    bool m_offersActions = false;
    bool m_listening = false;
    // The notifications of joined files that are still shown, by their ids.
    QHash<uint, QString> m_shownFiles;
};

} // namespace tessaloop
