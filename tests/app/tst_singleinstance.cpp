/*
 * Tests the single-instance hand-over over a local socket. One SingleInstance listens and emits
 * entriesReceived, while another, built on the same socket path, forwards a list of entries and
 * waits for an acknowledgement. Forwarding blocks, so forwardFromAnotherStart runs it on a worker
 * thread while the test thread's event loop lets the listener answer. Other cases cover a missing
 * listener, a silent listener, a stale socket file, a second listen, the socket's permissions,
 * stray clients and the per-user socket name. Each test uses its own temporary folder, so socket
 * paths do not collide.
 */
#include "app/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tessaloop;

namespace {

// Generous, for a loaded machine; a working hand-over takes milliseconds.
constexpr int forwardTimeoutMs = 10000;

// A fresh QTemporaryDir gives each test a socket path of its own, and the path goes away with the
// folder.
QString socketIn(const QTemporaryDir& folder)
{
    return folder.filePath(QStringLiteral("instance"));
}

// The starting program blocks while it waits for the acknowledgement, and the
// running instance answers from its event loop: so the start runs on a
// thread of its own while this thread's event loop serves.
bool forwardFromAnotherStart(const QString& name, const QStringList& entries)
{
    // Atomic because the worker thread writes it and this thread reads it afterwards.
    std::atomic<bool> delivered{false};
    // The lambda captures this function's locals by reference, which is sound because the thread
    // is always waited for before they go out of scope.
    const std::unique_ptr<QThread> start(QThread::create([&] {
        SingleInstance starting(name);
        delivered = starting.forwardToRunning(entries, forwardTimeoutMs);
    }));
    start->start();
    // qWaitFor keeps this thread's event loop running, and that is what lets the listening
    // instance read and acknowledge; a plain blocking wait would stall it. The limit is twice the
    // forward timeout, so the forwarder's own timeout fires first.
    const bool finished = QTest::qWaitFor([&] { return start->isFinished(); }, 2 * forwardTimeoutMs);
    // Joined even when qWaitFor gave up, so the QThread is never destroyed while still running.
    start->wait();
    // Success needs both the thread finishing in time and the forward reporting delivery.
    return finished && delivered;
}

// What a crashed instance leaves: a socket file that nobody listens on.
bool leaveStaleSocket(const QString& path)
{
    // Binding a Unix socket creates its file. Closing the descriptor without ever listening leaves
    // that file with nobody behind it, so connects to it are refused.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // The size plus one copies the terminating zero byte as well, and the encoded path must fit
    // inside sun_path.
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()) + 1);
    const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound && QFileInfo::exists(path);
}

QStringList manyLongEntries()
{
    QStringList entries;
    // 3000 entries of more than 200 non-ASCII characters each make one large message, so the
    // receiver has to gather it from several reads.
    for (int i = 0; i < 3000; ++i)
        entries.append(QStringLiteral("/music/%1/").arg(i) + QString(200, QChar(u'ä')));
    return entries;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void entriesArriveWholeAndInOrder_data();
    void entriesArriveWholeAndInOrder();
    void forwardWithoutInstanceFailsAtOnce();
    void forwardGivesUpWhenNoAnswerComes();
    void staleSocketIsTakenOver();
    void secondListenLeavesFirstWorking();
    void socketIsTheUsersOnly();
    void strayClientIsCutOff();
    void socketNameIsPerUser_data();
    void socketNameIsPerUser();
};

void TestSingleInstance::entriesArriveWholeAndInOrder_data()
{
    QTest::addColumn<QStringList>("entries");
    // An empty list is still a hand-over and must emit once, with an empty list.
    QTest::newRow("none: raise the window") << QStringList{};
    QTest::newRow("one") << QStringList{"/music/a.mp3"};
    // The repeated a.mp3 checks that entries are neither deduplicated nor sorted.
    QTest::newRow("order kept") << QStringList{"/m/c.mp3", "/m/a.mp3", "/m/b", "/m/a.mp3"};
    QTest::newRow("spaces and newlines")
        << QStringList{"/m/my song.mp3", "/m/two\nlines.mp3", "/m/\n", "/m/ends with space "};
    QTest::newRow("unicode") << QStringList{"/m/Grüße – 曲 🎵.mp3", "/m/Ωμέγα"};
    // An empty string and dash-led entries must pass as data, not be dropped or read as options.
    QTest::newRow("empty string and dashes") << QStringList{"", "-rf", "--join"};
    QTest::newRow("long list arrives in pieces") << manyLongEntries();
}

void TestSingleInstance::entriesArriveWholeAndInOrder()
{
    QFETCH(QStringList, entries);
    QTemporaryDir folder;
    SingleInstance running(socketIn(folder));
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::entriesReceived);

    QVERIFY(forwardFromAnotherStart(socketIn(folder), entries));
    // Exactly one signal per forward, however many pieces the message arrived in.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toStringList(), entries);
}

void TestSingleInstance::forwardWithoutInstanceFailsAtOnce()
{
    QTemporaryDir folder;
    SingleInstance starting(socketIn(folder));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!starting.forwardToRunning({QStringLiteral("/m/a.mp3")}, forwardTimeoutMs));
    // With nothing listening, the connect fails at once, so the call must return long before its
    // 10 s timeout.
    QCOMPARE_LT(timer.elapsed(), 1000);
}

// A running instance whose event loop hangs never acknowledges.
void TestSingleInstance::forwardGivesUpWhenNoAnswerComes()
{
    QTemporaryDir folder;
    // A bare QLocalServer accepts connections but never replies, just like an instance whose loop
    // hangs.
    QLocalServer silent;
    QVERIFY(silent.listen(socketIn(folder)));
    SingleInstance starting(socketIn(folder));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!starting.forwardToRunning({QStringLiteral("/m/a.mp3")}, 300));
    // The wait must last about the 300 ms passed in and stay well short of the default, so the
    // timeout argument governs it.
    QCOMPARE_GE(timer.elapsed(), 250);
    QCOMPARE_LT(timer.elapsed(), 3000);
}

void TestSingleInstance::staleSocketIsTakenOver()
{
    QTemporaryDir folder;
    QVERIFY(leaveStaleSocket(socketIn(folder)));
    QElapsedTimer timer;
    timer.start();
    // The refused connect on the leftover file must fail fast instead of waiting out the timeout.
    QVERIFY(!SingleInstance(socketIn(folder)).forwardToRunning({}, forwardTimeoutMs));
    QCOMPARE_LT(timer.elapsed(), 1000);

    SingleInstance running(socketIn(folder));
    // listen has to succeed while the stale file is still present.
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::entriesReceived);
    QVERIFY(forwardFromAnotherStart(socketIn(folder), {QStringLiteral("/m/a.mp3")}));
    QCOMPARE(received.count(), 1);
}

void TestSingleInstance::secondListenLeavesFirstWorking()
{
    QTemporaryDir folder;
    SingleInstance first(socketIn(folder));
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::entriesReceived);
    {
        SingleInstance second(socketIn(folder));
        // The second sees a live listener and refuses; its check must not remove the first's
        // socket file.
        QVERIFY(!second.listen());
    }
    // Without the file, the first would still be listening, but no later start could reach it.
    QVERIFY(QFileInfo::exists(socketIn(folder)));
    const QStringList entries{QStringLiteral("/m/a.mp3")};
    QVERIFY(forwardFromAnotherStart(socketIn(folder), entries));
    // The second's look at the first sent nothing and is no hand-over.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toStringList(), entries);
}

void TestSingleInstance::socketIsTheUsersOnly()
{
    QTemporaryDir folder;
    SingleInstance running(socketIn(folder));
    QVERIFY(running.listen());
    const QFileInfo socket(socketIn(folder));
    // The socket file is owned by the user running the test.
    QCOMPARE(socket.ownerId(), ::getuid());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // No group or other permission bit may be set on the socket.
    QCOMPARE(socket.permissions() & others, QFile::Permissions());
}

void TestSingleInstance::strayClientIsCutOff()
{
    QTemporaryDir folder;
    SingleInstance running(socketIn(folder));
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::entriesReceived);

    QLocalSocket stray;
    stray.connectToServer(socketIn(folder));
    QVERIFY(stray.waitForConnected(forwardTimeoutMs));
    // These bytes are not the hand-over format. The instance must drop the connection, send
    // nothing back and emit nothing.
    stray.write("GET / HTTP/1.0\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(stray.state(), QLocalSocket::UnconnectedState, forwardTimeoutMs);
    QCOMPARE(stray.bytesAvailable(), 0);
    QCOMPARE(received.count(), 0);

    // The listener keeps serving after cutting off the stray client.
    QVERIFY(forwardFromAnotherStart(socketIn(folder), {QStringLiteral("/m/a.mp3")}));
    QCOMPARE(received.count(), 1);
}

void TestSingleInstance::socketNameIsPerUser_data()
{
    QTest::addColumn<QByteArray>("runtimeFolder");
    QTest::addColumn<QString>("folder");
    const QByteArray existing = QFile::encodeName(QDir::tempPath());
    // Only an existing absolute folder is used, with a slash added; every other row expects no
    // folder part at all.
    QTest::newRow("runtime folder") << existing << QDir::tempPath() + QLatin1Char('/');
    // An empty value here means the variable is unset in socketNameIsPerUser.
    QTest::newRow("no runtime folder") << QByteArray() << QString();
    QTest::newRow("relative runtime folder") << QByteArray("run/user") << QString();
    QTest::newRow("missing runtime folder") << QByteArray("/nonexistent/run/user") << QString();
}

void TestSingleInstance::socketNameIsPerUser()
{
    QFETCH(QByteArray, runtimeFolder);
    QFETCH(QString, folder);
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // Restores the variable, or its absence, even when a failing QCOMPARE returns early.
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    });
    if (runtimeFolder.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtimeFolder);
    // For example, with the runtime folder set to the temp path /tmp and uid 1000, the name is
    // "/tmp/tessaloop-1000"; in the other rows it is just "tessaloop-1000".
    QCOMPARE(SingleInstance::socketName(), folder + QStringLiteral("tessaloop-%1").arg(::getuid()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
