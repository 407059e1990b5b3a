#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace tessaloop::testing {

// A bus that takes every connection and never says a word, as a hung bus
// daemon does (the system still accepts connections for it); it keeps what
// each connection said to it.
class SilentBus {
public:
    enum class Kind { Path, Abstract, Tcp };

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

private:
    struct Connection {
        QByteArray said;
        bool closed = false;
    };

    void keep(QIODevice* socket)
    {
        auto& connection = *m_connections.emplace_back(std::make_unique<Connection>());
        QObject::connect(socket, &QIODevice::readyRead, socket,
                         [socket, &connection] { connection.said += socket->readAll(); });
        const auto closed = [socket, &connection] {
            connection.said += socket->readAll();
            connection.closed = true;
        };
        if (auto* local = qobject_cast<QLocalSocket*>(socket))
            QObject::connect(local, &QLocalSocket::disconnected, local, closed);
        else if (auto* tcp = qobject_cast<QTcpSocket*>(socket))
            QObject::connect(tcp, &QTcpSocket::disconnected, tcp, closed);
    }

    // Before the servers, whose sockets may still tell their closing as
    // they go.
    std::vector<std::unique_ptr<Connection>> m_connections;
    Kind m_kind = Kind::Path;
    QLocalServer m_localServer;
    QTcpServer m_tcpServer;
};

} // namespace tessaloop::testing
