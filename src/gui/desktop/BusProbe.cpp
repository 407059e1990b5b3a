#include "gui/desktop/BusProbe.h"

#include "gui/desktop/BusAddress.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QLocalSocket>
#include <QTcpSocket>

#include <optional>

namespace tessaloop {

namespace {

// A nul byte opens every D-Bus connection; "AUTH" alone asks for the ways
// to authenticate.
const QByteArray question("\0AUTH\r\n", 7);
// A longer first line is no bus's.
constexpr qsizetype longestAnswer = 512;

// Whether what a bus said so far answers the question; none while its line
// is not complete.
std::optional<bool> answered(const QByteArray& heard)
{
    if (!heard.contains("\r\n"))
        return heard.size() > longestAnswer ? std::optional(false) : std::nullopt;
    return heard.startsWith("REJECTED");
}

std::unique_ptr<QLocalSocket> connectingLocalSocket(const BusEndpoint& endpoint)
{
    auto socket = std::make_unique<QLocalSocket>();
    if (endpoint.kind == BusEndpoint::Kind::UnixAbstract)
        socket->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket->connectToServer(endpoint.name);
    return socket;
}

// A socket for the entry's endpoint, asked to connect; it connects without
// waiting.
std::unique_ptr<QIODevice> connectingSocket(const QString& entry)
{
    const std::optional<BusEndpoint> endpoint = BusEndpoint::of(entry);
    if (!endpoint)
        return nullptr;
    if (endpoint->kind != BusEndpoint::Kind::Tcp)
        return connectingLocalSocket(*endpoint);
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(endpoint->name, endpoint->port);
    return socket;
}

bool refusedAtOnce(const QIODevice& socket)
{
    if (const auto* local = qobject_cast<const QLocalSocket*>(&socket))
        return local->state() == QLocalSocket::UnconnectedState;
    return static_cast<const QTcpSocket&>(socket).state() == QAbstractSocket::UnconnectedState;
}

bool isConnected(const QIODevice& socket)
{
    if (const auto* local = qobject_cast<const QLocalSocket*>(&socket))
        return local->state() == QLocalSocket::ConnectedState;
    return static_cast<const QTcpSocket&>(socket).state() == QAbstractSocket::ConnectedState;
}

void hangUp(QIODevice& socket)
{
    if (auto* local = qobject_cast<QLocalSocket*>(&socket))
        local->abort();
    else
        static_cast<QTcpSocket&>(socket).abort();
}

// The addresses a host stands for, where that needs no lookup.
QList<QHostAddress> hostAddresses(const QString& host)
{
    if (const QHostAddress address(host); !address.isNull())
        return {address};
    if (host == QLatin1String("localhost"))
        return {QHostAddress::LocalHost, QHostAddress::LocalHostIPv6};
    return {};
}

template <typename Socket>
bool askAndWait(Socket& socket, QDeadlineTimer deadline)
{
    if (refusedAtOnce(socket))
        return false;
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(question);
    socket.flush();
    QByteArray heard;
    while (socket.waitForReadyRead(int(deadline.remainingTime()))) {
        heard += socket.readAll();
        if (const std::optional<bool> verdict = answered(heard))
            return *verdict;
    }
    return false;
}

} // namespace

bool BusProbe::canAsk(const QString& entry)
{
    return BusEndpoint::of(entry).has_value();
}

// Qt looks a host's name up with the application, which start-up has not
// made yet: only addresses and "localhost" are asked then, each address in
// turn.
std::optional<bool> BusProbe::answers(const QString& entry, std::chrono::milliseconds limit)
{
    const std::optional<BusEndpoint> endpoint = BusEndpoint::of(entry);
    if (!endpoint)
        return std::nullopt;
    const QDeadlineTimer deadline(limit);
    if (endpoint->kind != BusEndpoint::Kind::Tcp) {
        const std::unique_ptr<QLocalSocket> socket = connectingLocalSocket(*endpoint);
        const bool verdict = askAndWait(*socket, deadline);
        socket->abort();
        return verdict;
    }
    const QList<QHostAddress> addresses = hostAddresses(endpoint->name);
    if (addresses.isEmpty())
        return std::nullopt;
    for (const QHostAddress& address : addresses) {
        QTcpSocket socket;
        socket.connectToHost(address, endpoint->port);
        const bool verdict = askAndWait(socket, deadline);
        socket.abort();
        if (verdict || deadline.hasExpired())
            return verdict;
    }
    return false;
}

BusProbe::BusProbe(const QString& entry) : m_socket(connectingSocket(entry))
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] { finish(false); });
}

BusProbe::~BusProbe()
{
    if (m_socket)
        hangUp(*m_socket);
}

bool BusProbe::start(std::chrono::milliseconds limit)
{
    if (!m_socket || refusedAtOnce(*m_socket))
        return false;
    if (auto* local = qobject_cast<QLocalSocket*>(m_socket.get()))
        watch(*local);
    else
        watch(static_cast<QTcpSocket&>(*m_socket));
    m_limit.start(limit);
    // A local socket is often connected before connectToServer returns.
    if (isConnected(*m_socket))
        ask();
    return true;
}

template <typename Socket>
void BusProbe::watch(Socket& socket)
{
    connect(&socket, &Socket::connected, this, &BusProbe::ask);
    connect(&socket, &Socket::readyRead, this, &BusProbe::hear);
    connect(&socket, &Socket::errorOccurred, this, [this] { finish(false); });
}

void BusProbe::ask()
{
    m_socket->write(question);
}

void BusProbe::hear()
{
    m_heard += m_socket->readAll();
    if (const std::optional<bool> verdict = answered(m_heard))
        finish(*verdict);
}

// The verdict is told last: a listener may end this probe on hearing it.
void BusProbe::finish(bool answered)
{
    if (std::exchange(m_finished, true))
        return;
    m_limit.stop();
    m_socket->disconnect(this);
    hangUp(*m_socket);
    emit finished(answered);
}

} // namespace tessaloop
