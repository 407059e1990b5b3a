#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>

class QDBusMessage;

namespace tessaloop {

// The desktop's session bus, where the session names one in
// DBUS_SESSION_BUS_ADDRESS. It never starts a bus: with no address, or only
// one that asks for a bus to be launched, it stays silent. It connects with
// the first message, on a private connection of its own; a bus that cannot
// be reached then is left alone for the rest of the session.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Queues the message and returns at once: no reply is waited for. False
    // when there is no bus to send it on.
    bool send(const QDBusMessage& message);
    // Sends a method call and returns at once; onReply hears the reply (or
    // the error) when it comes. False when there is no bus to send it on.
    bool ask(const QDBusMessage& call, std::function<void(const QDBusMessage& reply)> onReply);

    // Whether a connection was tried: the session named a bus we may use.
    bool tried() const { return m_connection.has_value(); }

    // The entries of a bus address we may connect to: "autolaunch:" entries
    // would start a bus, so they are left out. Empty when none is left.
    static QString usableAddress(const QString& address);

private:
    bool connect();

    const QString m_name;
    std::optional<QDBusConnection> m_connection;
};

} // namespace tessaloop
