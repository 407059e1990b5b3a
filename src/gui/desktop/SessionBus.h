#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDBusMessage;

namespace tessaloop {

class BusProbe;

// The desktop's session bus, where the session names one in
// DBUS_SESSION_BUS_ADDRESS. It never starts a bus: entries of the address
// that ask for one to be launched are left out. Nothing here waits on the
// bus: with the first message it asks the named entries in turn whether
// their bus answers (BusProbe), and connects, on a private connection of
// its own, only to the first that does; the messages given meanwhile wait
// for it, in order, and are dropped when none answers. A bus that does not
// answer then is left alone for the rest of the session.
class SessionBus : public QObject {
    Q_OBJECT
public:
    SessionBus();
    ~SessionBus() override;

    // Sends the message and returns at once; no reply is waited for. False
    // when it is known that there is no bus to send it on.
    bool send(const QDBusMessage& message);
    // Sends a method call and returns at once; onReply hears the reply (or
    // the error) when it comes. False when it is known that there is no bus.
    bool ask(const QDBusMessage& call, std::function<void(const QDBusMessage& reply)> onReply);
    // Passes the signal on the object path and interface, from whichever
    // sender, to receiver's slot; dropped with the receiver. False when it is
    // known that there is no bus.
    bool listen(const QString& path, const QString& interface, const QString& name, QObject* receiver,
                const char* slot);

    // Whether a bus was tried: the session named one we may use.
    bool tried() const { return m_state != State::Untried && m_state != State::NoneNamed; }
    // Whether it answered and is connected.
    bool isConnected() const { return m_state == State::Connected; }

private:
    enum class State { Untried, NoneNamed, Asking, Connected, Absent };
    using Use = std::function<void(QDBusConnection&)>;

    // Runs action on the connection: now, or once a bus has answered.
    bool use(Use action);
    void askNextEntry();
    bool connectTo(const QString& entry);

    const QString m_name;
    State m_state = State::Untried;
    QStringList m_entriesLeft;
    std::unique_ptr<BusProbe> m_probe;
    std::vector<Use> m_waiting;
    std::optional<QDBusConnection> m_connection;
};

} // namespace tessaloop
