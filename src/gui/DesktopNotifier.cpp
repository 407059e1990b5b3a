#include "gui/DesktopNotifier.h"

#include "common/Product.h"
#include "gui/SessionBus.h"

#include <QDBusMessage>
#include <QVariant>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace tessaloop {

namespace {

QDBusMessage notificationsCall(const QString& method)
{
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), method);
}

} // namespace

DesktopNotifier::DesktopNotifier(SessionBus& bus) : m_bus(bus) {}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::prepare()
{
    if (std::exchange(m_asked, true))
        return;
    m_bus.ask(notificationsCall(QStringLiteral("GetCapabilities")), [readsMarkup = m_readsMarkup](const QDBusMessage& reply) {
        const QVariant capabilities = reply.arguments().value(0);
        *readsMarkup = capabilities.toStringList().contains(QStringLiteral("body-markup"));
    });
}

void DesktopNotifier::tellOutcome(const QString& text, bool windowInFront)
{
    if (windowInFront)
        return;
    QDBusMessage notify = notificationsCall(QStringLiteral("Notify"));
    const QString icon = QStringLiteral("tessaloop");
    // The box breaks its lines as Windows did; a notification takes plain
    // "\n". A service that reads markup would take a file name's "&" or "<"
    // for markup of its own.
    QString body = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (*m_readsMarkup)
        body = body.toHtmlEscaped();
    notify << productName() << uint(0) << icon << productName() << body << QStringList()
           << QVariantMap{{QStringLiteral("desktop-entry"), icon}} << int(-1);
    m_bus.send(notify);
}

} // namespace tessaloop
