#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>

#include <climits>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    const QByteArray home = QDir::homePath().toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
#endif
}

QByteArray encodedMessage(const QStringList& entries)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << messageMagic << messageVersion << entries;
    return message;
}

// In a shared temporary folder another user could have made the socket
// first, to be handed our file names.
bool servedByThisUser(const QLocalSocket& socket)
{
#ifdef Q_OS_UNIX
    return QFileInfo(socket.fullServerName()).ownerId() == ::getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(qMin<qint64>(deadline.remainingTime(), INT_MAX));
}

} // namespace

QString SingleInstance::socketName()
{
    const QString name = QStringLiteral("tessaloop-") + userKey();
#ifdef Q_OS_UNIX
    // The runtime folder is the user's own; the temporary folder is shared.
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtimeFolder) && QFileInfo(runtimeFolder).isDir())
        return runtimeFolder + QLatin1Char('/') + name;
#endif
    return name;
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

bool SingleInstance::forwardToRunning(const QStringList& entries, int timeoutMs)
{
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
