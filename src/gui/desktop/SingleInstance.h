#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

class QLocalSocket;

namespace tessaloop {

// One window per user: a start that finds the user's running instance hands
// its files and folders to it and ends; otherwise it becomes the instance.
//
//   SingleInstance instance;
//   if (instance.forwardToRunning(options.entries))
//       return 0;
//   if (!instance.listen() && instance.forwardToRunning(options.entries))
//       return 0; // another start became the instance meanwhile
//   connect(&instance, &SingleInstance::entriesReceived, &window, ...);
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The user's socket: "tessaloop-<user id>" in the user's runtime folder
    // ($XDG_RUNTIME_DIR, else one that Qt makes for the user alone). Empty
    // when there is no such folder that is the user's alone: then no start
    // forwards or listens, and each opens its own window.
    static QString socketName();

    explicit SingleInstance(QString name = socketName(), QObject* parent = nullptr);

    // Hands the entries to the running instance and waits for it to take
    // them. False when no instance runs or it did not answer in time.
    bool forwardToRunning(const QStringList& entries, int timeoutMs = 1000);

    // Becomes the running instance. A socket left by an instance that ended
    // without closing it is replaced; a live instance's socket never is:
    // then this fails.
    bool listen();

signals:
    // Another start handed over its entries, perhaps none: show the window.
    void entriesReceived(const QStringList& entries);

private:
    bool anInstanceAnswers() const;
    QString lockFilePath() const;
    void acceptConnections();
    void readEntries(QLocalSocket* socket);

    const QString m_name;
    QLocalServer m_server;
};

} // namespace tessaloop
