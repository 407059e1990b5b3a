#include "gui/desktop/SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <climits>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace tessaloop {

namespace {

// A message opens with these, so that a stray client is not read as a list
// of entries and a later program can change what follows.
constexpr quint32 messageMagic = 0x54534c50; // "TSLP"
constexpr quint16 messageVersion = 1;
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;
constexpr char acknowledgement = '\x06';

constexpr int lockTimeoutMs = 2000;
constexpr int probeTimeoutMs = 1000;

QString userKey()
{
    return QString::number(::getuid());
}

QByteArray encodedMessage(const QStringList& entries)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << messageMagic << messageVersion << entries;
    return message;
}

// Whoever serves the socket is asked of the connection itself, not of the
// path, which another user could swap between the connect and the look.
bool servedByThisUser(const QLocalSocket& socket)
{
    const auto descriptor = int(socket.socketDescriptor());
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(qMin<qint64>(deadline.remainingTime(), INT_MAX));
}

} // namespace

QString SingleInstance::socketName()
{
    const QString name = QStringLiteral("tessaloop-") + userKey();
    // Only in a folder that no other user can enter: the user's runtime
    // folder, which Qt makes in the temporary folder where the session has
    // none, and refuses when another user owns it or can enter it.
    const QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtimeFolder.isEmpty() ? QString() : runtimeFolder + QLatin1Char('/') + name;
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

bool SingleInstance::forwardToRunning(const QStringList& entries, int timeoutMs)
{
    if (m_name.isEmpty())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(remainingMs(deadline)) || !servedByThisUser(socket))
        return false;

    // Waiting for the answer also writes the message out.
    socket.write(encodedMessage(entries));
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == acknowledgement;
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty())
        return false;
    // Two starts at once must not both find no instance and both listen.
    QLockFile lock(lockFilePath());
    if (!lock.tryLock(lockTimeoutMs))
        return false;
    // With access options Qt's listen() renames its new socket over whatever
    // has the name, a live instance's socket too: so ask first.
    if (anInstanceAnswers())
        return false;
    // What is left at the name is the socket of an instance that ended
    // without closing it.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(m_name);
}

// A live instance takes a connection even while it is busy: the system
// queues it. Only a refused or absent socket counts as no instance; any
// other failure (a timeout, a socket of another user) is left alone.
bool SingleInstance::anInstanceAnswers() const
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(probeTimeoutMs))
        return true;
    return probe.error() != QLocalSocket::ServerNotFoundError
        && probe.error() != QLocalSocket::ConnectionRefusedError;
}

// Beside the socket, where Qt puts a name without a folder.
QString SingleInstance::lockFilePath() const
{
    const QString socketPath =
        QDir::isAbsolutePath(m_name) ? m_name : QDir::tempPath() + QLatin1Char('/') + m_name;
    return socketPath + QStringLiteral(".lock");
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readEntries(socket); });
    }
}

// A long list arrives in pieces: read it once it is whole.
void SingleInstance::readEntries(QLocalSocket* socket)
{
    QDataStream in(socket);
    in.setVersion(streamVersion);
    in.startTransaction();
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() == QDataStream::Ok && (magic != messageMagic || version != messageVersion)) {
        in.abortTransaction();
        socket->abort();
        return;
    }
    QStringList entries;
    in >> entries;
    if (!in.commitTransaction()) {
        if (in.status() != QDataStream::ReadPastEnd)
            socket->abort();
        return;
    }
    // Acknowledged before the window handles them, so that a slow handler
    // does not make the other start give up and open a second window.
    socket->putChar(acknowledgement);
    socket->flush();
    emit entriesReceived(entries);
}

} // namespace tessaloop
