/*
 * send, ask and listen wrap their work in a closure for use(), which acts by state: the first call
 * reads the address and starts askNextEntry, later calls queue while Asking, run at once when
 * Connected and fail once NoneNamed or Absent. askNextEntry tries entries in turn, directly or
 * through a BusProbe whose finished signal resumes it, and connectTo opens the named connection
 * and runs the queue.
 */
#include "gui/desktop/SessionBus.h"

#include "gui/desktop/BusAddress.h"
#include "gui/desktop/BusProbe.h"

#include <QAtomicInt>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include <utility>

namespace tessaloop {

namespace {

// Every SessionBus has a connection of its own, closed with it.
QString newConnectionName()
{
    // Relaxed counting is enough because only distinct numbers matter: names end in 0, 1, 2 and so
    // on, so no two objects share one in Qt's connection registry.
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

bool SessionBus::send(const QDBusMessage& message)
{
    return use([message](QDBusConnection& connection) { connection.send(message); });
}

bool SessionBus::ask(const QDBusMessage& call, std::function<void(const QDBusMessage& reply)> onReply)
{
    return use([call, onReply = std::move(onReply)](QDBusConnection& connection) {
        auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, onReply] {
            onReply(watcher->reply());
            watcher->deleteLater();
        });
    });
}

bool SessionBus::listen(const QString& path, const QString& interface, const QString& name, QObject* receiver,
                        const char* slot)
{
    // The QPointer lets a receiver destroyed while the action waits be skipped; the empty service
    // string matches any sender.
    return use([=, receiver = QPointer<QObject>(receiver)](QDBusConnection& connection) {
        if (receiver)
            connection.connect(QString(), path, interface, name, receiver, slot);
    });
}

bool SessionBus::use(Use action)
{
    switch (m_state) {
    case State::Untried:
        m_entriesLeft = connectableBusEntries(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
        if (m_entriesLeft.isEmpty()) {
            m_state = State::NoneNamed;
            return false;
        }
        m_state = State::Asking;
        // Queued before the walk starts, since connectTo may run the queue before askNextEntry
        // returns.
        m_waiting.push_back(std::move(action));
        askNextEntry();
        // The walk can settle at once: Absent when no entry connects or starts a probe, or
        // Connected with this action already run.
        return m_state != State::Absent;
    case State::Asking:
        m_waiting.push_back(std::move(action));
        return true;
    case State::Connected:
        action(*m_connection);
        return true;
    case State::NoneNamed:
    case State::Absent:
        break;
    }
    return false;
}

// Kinds of entry that cannot be asked are connected to as named.
void SessionBus::askNextEntry()
{
    while (!m_entriesLeft.isEmpty()) {
        const QString entry = m_entriesLeft.takeFirst();
        if (!BusProbe::canAsk(entry)) {
            if (connectTo(entry))
                return;
            continue;
        }
        auto probe = std::make_unique<BusProbe>(entry);
        if (!probe->start())
            continue;
        // Queued, so the reset at 103 happens after the probe has finished emitting rather than
        // deleting it inside its own emission.
        connect(
            probe.get(), &BusProbe::finished, this,
            [this, entry](bool answered) {
                m_probe.reset();
                if (!answered || !connectTo(entry))
                    askNextEntry();
            },
            Qt::QueuedConnection);
        m_probe = std::move(probe);
        return;
    }
    m_state = State::Absent;
    m_waiting.clear();
}

bool SessionBus::connectTo(const QString& entry)
{
    const QDBusConnection connection = QDBusConnection::connectToBus(entry, m_name);
    if (!connection.isConnected()) {
        // The name would keep the failed connection for a later try.
        QDBusConnection::disconnectFromBus(m_name);
        return false;
    }
    m_connection = connection;
    m_state = State::Connected;
    // Swapped out first, so an action that calls use() again runs directly instead of touching the
    // list being walked; actions run in the order they were given.
    for (Use& waiting : std::exchange(m_waiting, {}))
        waiting(*m_connection);
    return true;
}

} // namespace tessaloop
