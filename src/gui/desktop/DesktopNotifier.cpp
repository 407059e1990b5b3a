#include "gui/desktop/DesktopNotifier.h"

#include "common/Product.h"
#include "common/UserDialogs.h"
#include "gui/desktop/SessionBus.h"

#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <utility>

namespace tessaloop {

namespace {

const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
// Invoked by a click on the notification itself.
const QString defaultAction = QStringLiteral("default");

QDBusMessage notificationsCall(const QString& method)
{
    return QDBusMessage::createMethodCall(notificationsInterface, notificationsPath, notificationsInterface, method);
}

} // namespace

DesktopNotifier::DesktopNotifier(SessionBus& bus, UserDialogs& dialogs) : m_bus(bus), m_dialogs(dialogs) {}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::prepare()
{
    if (std::exchange(m_asked, true))
        return;
    m_bus.ask(notificationsCall(QStringLiteral("GetCapabilities")),
              [notifier = QPointer(this)](const QDBusMessage& reply) {
                  const QStringList capabilities = reply.arguments().value(0).toStringList();
                  if (!notifier)
                      return;
                  notifier->m_readsMarkup = capabilities.contains(QStringLiteral("body-markup"));
                  notifier->m_offersActions = capabilities.contains(QStringLiteral("actions"));
              });
}

void DesktopNotifier::tellOutcome(const QString& text, const QString& joinedFile, bool windowInFront)
{
    if (windowInFront)
        return;
    if (!joinedFile.isEmpty()) {
        const QFileInfo joined(joinedFile);
        notify(QStringLiteral("%1 is ready").arg(joined.fileName()),
               QStringLiteral("Saved in %1").arg(QDir::toNativeSeparators(joined.path())), joinedFile);
        return;
    }
    // The box breaks its lines as Windows did; a notification takes plain
    // "\n".
    notify(productName(), QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")), QString());
}

// A service that reads markup would take a file name's "&" or "<" for
// markup of its own. Where it offers actions, a joined file is shown in
// the file manager by its button or by a click on the notification.
void DesktopNotifier::notify(const QString& summary, const QString& body, const QString& joinedFile)
{
    QStringList actions;
    if (!joinedFile.isEmpty() && m_offersActions) {
        actions = QStringList{defaultAction, QStringLiteral("Show in Folder"), showInFolderAction(),
                              QStringLiteral("Show in Folder")};
        if (!std::exchange(m_listening, true)) {
            m_bus.listen(notificationsPath, notificationsInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(actionInvoked(uint, QString)));
            m_bus.listen(notificationsPath, notificationsInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(notificationClosed(uint)));
        }
    }
    const QString icon = QStringLiteral("tessaloop");
    QDBusMessage notify = notificationsCall(QStringLiteral("Notify"));
    notify << productName() << uint(0) << icon << summary << (m_readsMarkup ? body.toHtmlEscaped() : body)
           << actions << QVariantMap{{QStringLiteral("desktop-entry"), icon}} << int(-1);
    if (actions.isEmpty()) {
        m_bus.send(notify);
        return;
    }
    m_bus.ask(notify, [notifier = QPointer(this), joinedFile](const QDBusMessage& reply) {
        if (notifier && reply.type() == QDBusMessage::ReplyMessage)
            notifier->m_shownFiles.insert(reply.arguments().value(0).toUInt(), joinedFile);
    });
}

// Every client on the bus hears every notification's actions: only ours
// are taken.
void DesktopNotifier::actionInvoked(uint id, const QString& action)
{
    const auto shown = m_shownFiles.constFind(id);
    if (shown != m_shownFiles.constEnd() && (action == showInFolderAction() || action == defaultAction))
        showInFileManager(*shown);
}

void DesktopNotifier::notificationClosed(uint id)
{
    m_shownFiles.remove(id);
}

// The file manager that the desktop names shows the file selected in its
// folder; without one, the folder is opened as the window opens folders.
void DesktopNotifier::showInFileManager(const QString& file)
{
    QDBusMessage showItems = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    showItems << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
    const QString folder = QFileInfo(file).path();
    const bool asked = m_bus.ask(showItems, [notifier = QPointer(this), folder](const QDBusMessage& reply) {
        if (notifier && reply.type() == QDBusMessage::ErrorMessage)
            notifier->m_dialogs.showFolder(folder);
    });
    if (!asked)
        m_dialogs.showFolder(folder);
}

} // namespace tessaloop
