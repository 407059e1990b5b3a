#include "gui/DesktopNotifier.h"

#include "common/Product.h"
#include "gui/SessionBus.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace tessaloop {

DesktopNotifier::DesktopNotifier(SessionBus& bus) : m_bus(bus) {}

void DesktopNotifier::tellOutcome(const QString& text, bool windowInFront)
{
    if (windowInFront)
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString icon = QStringLiteral("tessaloop");
    // The box breaks its lines as Windows did; a notification takes plain "\n".
    const QString body = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    notify << productName() << uint(0) << icon << productName() << body << QStringList()
           << QVariantMap{{QStringLiteral("desktop-entry"), icon}} << int(-1);
    m_bus.send(notify);
}

} // namespace tessaloop
