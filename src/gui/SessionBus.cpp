/*
 * Each SessionBus opens one private connection under a unique name on its first send or ask, from
 * the session's address without autolaunch entries, and closes it by that name when destroyed.
 */
#include "gui/SessionBus.h"

#include <QAtomicInt>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

namespace tessaloop {

namespace {

// Every SessionBus has a connection of its own, closed with it.
QString newConnectionName()
{
    // Atomic, so objects made on different threads still get distinct names.
    static QAtomicInt made;
    return QStringLiteral("tessaloop-desktop-%1").arg(made.fetchAndAddRelaxed(1));
}

} // namespace

SessionBus::SessionBus() : m_name(newConnectionName()) {}

SessionBus::~SessionBus()
{
    if (m_connection)
        QDBusConnection::disconnectFromBus(m_name);
}

QString SessionBus::usableAddress(const QString& address)
{
    QStringList usable;
    for (const QString& entry : address.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Trimmed only for the test; a kept entry goes back unchanged.
        if (!entry.trimmed().startsWith(QLatin1String("autolaunch:")))
            usable.append(entry);
    }
    return usable.join(QLatin1Char(';'));
}

bool SessionBus::send(const QDBusMessage& message)
{
    return connect() && m_connection->send(message);
}

bool SessionBus::ask(const QDBusMessage& call, std::function<void(const QDBusMessage& reply)> onReply)
{
    if (!connect())
        return false;
    // The watcher has no parent: the lambda, bound to it, deletes it after the one reply.
    auto* watcher = new QDBusPendingCallWatcher(m_connection->asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, onReply = std::move(onReply)] {
                         onReply(watcher->reply());
                         watcher->deleteLater();
                     });
    return true;
}

bool SessionBus::connect()
{
    if (!m_connection) {
        const QString address = usableAddress(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
        // m_connection stays empty, so the next call reads the environment again.
        if (address.isEmpty())
            return false;
        m_connection = QDBusConnection::connectToBus(address, m_name);
    }
    // A failed connection stays stored, so later calls return false without retrying.
    return m_connection->isConnected();
}

} // namespace tessaloop
