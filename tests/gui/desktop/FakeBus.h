#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

namespace tessaloop::testing {

// A stand-in for a bus daemon that takes every connection and keeps what
// each said to it. A silent one never says a word, as a hung daemon (the
// system still accepts connections for it); an answering one answers the
// first question of the handshake as a bus does, and nothing after it.
class FakeBus {
public:
    enum class Kind { Path, Abstract, Tcp };
    enum class Manner { Silent, Answering };

    explicit FakeBus(Manner manner = Manner::Silent) : m_manner(manner) {}

    // where: a socket's path or abstract name; unused for tcp, which takes
    // a free port on the loopback address.
    bool listen(Kind kind, const QString& where)
    {
        m_kind = kind;
        if (kind == Kind::Tcp) {
            QObject::connect(&m_tcpServer, &QTcpServer::newConnection, &m_tcpServer, [this] {
                while (QTcpSocket* socket = m_tcpServer.nextPendingConnection())
                    keep(socket);
            });
            return m_tcpServer.listen(QHostAddress::LocalHost);
        }
        if (kind == Kind::Abstract)
            m_localServer.setSocketOptions(QLocalServer::AbstractNamespaceOption);
        QObject::connect(&m_localServer, &QLocalServer::newConnection, &m_localServer, [this] {
            while (QLocalSocket* socket = m_localServer.nextPendingConnection())
                keep(socket);
        });
        return m_localServer.listen(where);
    }

    // Its entry in a bus address.
    QString address() const
    {
        switch (m_kind) {
        case Kind::Path:
            return QStringLiteral("unix:path=") + m_localServer.fullServerName();
        case Kind::Abstract:
            return QStringLiteral("unix:abstract=") + m_localServer.serverName();
        case Kind::Tcp:
            return QStringLiteral("tcp:host=127.0.0.1,port=%1").arg(m_tcpServer.serverPort());
        }
        return {};
    }

    // What each connection said, in the order they came.
    QList<QByteArray> heard() const
    {
        QList<QByteArray> all;
        for (const auto& connection : m_connections)
            all.append(connection->said);
        return all;
    }

    // Every connection it took has been closed by the other side.
    bool allClosed() const
    {
        for (const auto& connection : m_connections) {
            if (!connection->closed)
                return false;
        }
        return true;
    }

    // Told what a connection said, once the other side has closed it.
    std::function<void(const QByteArray& said)> onClosed;

    // The question that opens every D-Bus connection ("\0" and a request for
    // the ways to authenticate), as BusProbe asks it.
    static QByteArray firstQuestion() { return QByteArray("\0AUTH\r\n", 7); }

private:
    struct Connection {
        QByteArray said;
        bool closed = false;
    };

    void keep(QIODevice* socket)
    {
        auto& connection = *m_connections.emplace_back(std::make_unique<Connection>());
        QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, &connection] {
            connection.said += socket->readAll();
            if (m_manner == Manner::Answering && connection.said == firstQuestion())
                socket->write("REJECTED EXTERNAL\r\n");
        });
        const auto closed = [this, socket, &connection] {
            connection.said += socket->readAll();
            connection.closed = true;
            if (onClosed)
                onClosed(connection.said);
        };
        if (auto* local = qobject_cast<QLocalSocket*>(socket))
            QObject::connect(local, &QLocalSocket::disconnected, local, closed);
        else if (auto* tcp = qobject_cast<QTcpSocket*>(socket))
            QObject::connect(tcp, &QTcpSocket::disconnected, tcp, closed);
    }

    // Before the servers, whose sockets may still tell their closing as
    // they go.
    std::vector<std::unique_ptr<Connection>> m_connections;
    Manner m_manner;
    Kind m_kind = Kind::Path;
    QLocalServer m_localServer;
    QTcpServer m_tcpServer;
};

} // namespace tessaloop::testing
