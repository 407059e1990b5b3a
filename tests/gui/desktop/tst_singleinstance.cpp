/*
 * Tests the single-instance hand-over, in which a running SingleInstance listens on a local socket
 * and a later start forwards its entries there, then waits for an acknowledgement. Each test
 * builds its socket path inside its own QTemporaryDir, so no state is shared between tests. The
 * helpers run the forwarding start on a separate thread while this thread's event loop lets the
 * listener answer. They can also leave a stale socket file, or, under root, fork a listener
 * running as another user. The tests cover delivered content and order, timeouts, stale-socket
 * takeover, permissions of the socket and its folder, and refusals toward strangers.
 */
#include "gui/desktop/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessaloop;

namespace {

// Generous, for a loaded machine; a working hand-over takes milliseconds.
constexpr int forwardTimeoutMs = 10000;

// Gives the same path for a given folder on every call, so the listening side and the forwarding
// side meet at one file.
QString socketIn(const QTemporaryDir& folder)
{
    return folder.filePath(QStringLiteral("instance"));
}

// The starting program blocks while it waits for the acknowledgement, and the
// running instance answers from its event loop: so the start runs on a
// thread of its own while this thread's event loop serves.
bool forwardFromAnotherStart(const QString& name, const QStringList& entries)
{
    // Atomic because the worker thread writes it and this thread reads it once the worker is done.
    std::atomic<bool> delivered{false};
    // The forwarding SingleInstance is built, used and destroyed on the worker thread. The lambda
    // captures locals by reference, so the thread has to end before this function returns.
    const std::unique_ptr<QThread> start(QThread::create([&] {
        SingleInstance starting(name);
        delivered = starting.forwardToRunning(entries, forwardTimeoutMs);
    }));
    start->start();
    // qWaitFor keeps this thread's event loop running, and that loop is what lets the listening
    // instance read the entries and acknowledge them. Twice the forward timeout gives the worker
    // room to give up by itself first.
    const bool finished = QTest::qWaitFor([&] { return start->isFinished(); }, 2 * forwardTimeoutMs);
    // Joins the thread before the captured locals go out of scope, even when the wait above timed
    // out.
    start->wait();
    // A forward counts only if the thread finished within the wait and also reported success.
    return finished && delivered;
}

// What a crashed instance leaves: a socket file that nobody listens on.
bool leaveStaleSocket(const QString& path)
{
    // Binding creates the socket file, and closing without ever listening leaves that file with no
    // listener, so later connects are refused.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // Copies the terminating zero as well, which is why one is added to the size; the encoded path
    // has to fit in sun_path.
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()) + 1);
    const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(descriptor);
    // The existence check confirms that the file outlived the close.
    return bound && QFileInfo::exists(path);
}

bool writeFileAt(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only if the open succeeded and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

constexpr uid_t nobodyId = 65534;

// A process of user "nobody" that listens at path, acknowledges every
// message as an instance would and writes what it got into received.
pid_t serveAsNobody(const QString& path, const QString& received)
{
    const QByteArray socketPath = QFile::encodeName(path);
    const QByteArray receivedPath = QFile::encodeName(received);
    // The parent gets the child's pid back at once. The child never returns and loops until the
    // test kills it.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // The group is dropped before the user, because once the user id changes the process can no
    // longer change its group. Any failure ends the child, and the socket then never appears.
    if (::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0)
        ::_exit(1);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()) + 1);
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening, 4) != 0)
        ::_exit(1);
    for (;;) {
        // For each client, the child does one read of at most 4096 bytes and appends it to the
        // received file, then sends one acknowledgement byte and closes. It answers whatever
        // arrives, whatever it is.
        const int client = ::accept(listening, nullptr, nullptr);
        char bytes[4096];
        const ssize_t got = ::read(client, bytes, sizeof bytes);
        const int out = ::open(receivedPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        if (got > 0 && out >= 0 && ::write(out, bytes, size_t(got)) < 0)
            ::_exit(1);
        ::close(out);
        const char acknowledgement = '\x06';
        if (::write(client, &acknowledgement, 1) < 0)
            ::_exit(1);
        ::close(client);
    }
}

// Builds 3000 entries, each a numbered prefix followed by 200 'ä' characters; entry 7, for
// example, is "/music/7/" plus 200 'ä'. At roughly 210 characters each, the list is far larger
// than one socket read, so the receiver must put the pieces back together.
QStringList manyLongEntries()
{
    QStringList entries;
    for (int i = 0; i < 3000; ++i)
        entries.append(QStringLiteral("/music/%1/").arg(i) + QString(200, QChar(u'ä')));
    return entries;
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies rows to the test of the same
// name.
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
    void socketIsInAFolderOnlyTheUserCanEnter_data();
    void socketIsInAFolderOnlyTheUserCanEnter();
    void foreignRuntimeFolderMeansNoSocket();
    void socketServedByAnotherUserGetsNothing();
};

void TestSingleInstance::entriesArriveWholeAndInOrder_data()
{
    QTest::addColumn<QStringList>("entries");
    // An empty list still has to arrive as exactly one signal, carrying an empty list.
    QTest::newRow("none: raise the window") << QStringList{};
    QTest::newRow("one") << QStringList{"/music/a.mp3"};
    QTest::newRow("order kept") << QStringList{"/m/c.mp3", "/m/a.mp3", "/m/b", "/m/a.mp3"};
    QTest::newRow("spaces and newlines")
        << QStringList{"/m/my song.mp3", "/m/two\nlines.mp3", "/m/\n", "/m/ends with space "};
    QTest::newRow("unicode") << QStringList{"/m/Grüße – 曲 🎵.mp3", "/m/Ωμέγα"};
    // Entries that look like options must arrive as plain data.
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
    // One forward must give exactly one signal, and that signal must carry the whole list.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toStringList(), entries);
}

void TestSingleInstance::forwardWithoutInstanceFailsAtOnce()
{
    QTemporaryDir folder;
    SingleInstance starting(socketIn(folder));
    QElapsedTimer timer;
    timer.start();
    // No file exists at the path, so the connect fails. The call must return false well inside the
    // timeout instead of waiting it out.
    QVERIFY(!starting.forwardToRunning({QStringLiteral("/m/a.mp3")}, forwardTimeoutMs));
    QCOMPARE_LT(timer.elapsed(), 1000);
}

// A running instance whose event loop hangs never acknowledges.
void TestSingleInstance::forwardGivesUpWhenNoAnswerComes()
{
    QTemporaryDir folder;
    QLocalServer silent;
    // A plain QLocalServer accepts connections but never replies.
    QVERIFY(silent.listen(socketIn(folder)));
    SingleInstance starting(socketIn(folder));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!starting.forwardToRunning({QStringLiteral("/m/a.mp3")}, 300));
    // The 300 ms limit should be mostly used up, but not stretched far past it.
    QCOMPARE_GE(timer.elapsed(), 250);
    QCOMPARE_LT(timer.elapsed(), 3000);
}

void TestSingleInstance::staleSocketIsTakenOver()
{
    QTemporaryDir folder;
    QVERIFY(leaveStaleSocket(socketIn(folder)));
    QElapsedTimer timer;
    timer.start();
    // Connecting to the stale file must fail quickly, and listening must afterwards succeed even
    // though the file is already there.
    QVERIFY(!SingleInstance(socketIn(folder)).forwardToRunning({}, forwardTimeoutMs));
    QCOMPARE_LT(timer.elapsed(), 1000);

    SingleInstance running(socketIn(folder));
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
        // Listening fails while the first instance is alive. The second instance's destruction
        // must not remove the first's socket file, which the next check confirms.
        QVERIFY(!second.listen());
    }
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
    QCOMPARE(socket.ownerId(), ::getuid());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Neither group nor others may have any access bits on the socket.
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
    // Bytes in a foreign format must make the instance drop the connection, send nothing back and
    // emit nothing. The forward afterwards shows the instance still works.
    stray.write("GET / HTTP/1.0\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(stray.state(), QLocalSocket::UnconnectedState, forwardTimeoutMs);
    QCOMPARE(stray.bytesAvailable(), 0);
    QCOMPARE(received.count(), 0);

    QVERIFY(forwardFromAnotherStart(socketIn(folder), {QStringLiteral("/m/a.mp3")}));
    QCOMPARE(received.count(), 1);
}

// Sets or unsets an environment variable for one scope.
class ScopedEnvironment {
public:
    // Records whether the variable was set, and its value, before changing it. A null value unsets
    // the variable, while an empty non-null value would set it to empty.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_saved(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts back the saved value, or unsets the variable if it was not set before.
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

void TestSingleInstance::socketIsInAFolderOnlyTheUserCanEnter_data()
{
    QTest::addColumn<bool>("runtimeFolderSet");
    QTest::newRow("runtime folder") << true;
    QTest::newRow("no runtime folder") << false;
}

// Never a fixed name in the shared temporary folder, where another user can
// make it first.
void TestSingleInstance::socketIsInAFolderOnlyTheUserCanEnter()
{
    QFETCH(bool, runtimeFolderSet);
    QTemporaryDir temporary;
    const QString runtime = temporary.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const ScopedEnvironment xdg("XDG_RUNTIME_DIR", runtimeFolderSet ? QFile::encodeName(runtime) : QByteArray());
    // Plants a file named for this user directly in TMPDIR, so a socket name placed there would
    // collide with it.
    QVERIFY(writeFileAt(temporary.filePath(QStringLiteral("tessaloop-%1").arg(::getuid())), "planted"));

    const QString name = SingleInstance::socketName();
    QCOMPARE(QFileInfo(name).fileName(), QStringLiteral("tessaloop-%1").arg(::getuid()));
    const QFileInfo folder(QFileInfo(name).absolutePath());
    if (runtimeFolderSet)
        QCOMPARE(folder.absoluteFilePath(), runtime);
    QVERIFY(folder.absoluteFilePath() != QFileInfo(temporary.path()).absoluteFilePath());
    QCOMPARE(folder.ownerId(), ::getuid());
    // Once the user bits are masked out, exactly the owner's read, write and enter bits must
    // remain, with nothing for group or others.
    QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    SingleInstance running(name);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::entriesReceived);
    QVERIFY(forwardFromAnotherStart(name, {QStringLiteral("/m/a.mp3")}));
    QCOMPARE(received.count(), 1);
}

// Where the temporary folder's runtime folder for this user was made by
// another user, there is no safe place: no start forwards or listens, so
// each opens its own window.
void TestSingleInstance::foreignRuntimeFolderMeansNoSocket()
{
    if (::getuid() != 0)
        QSKIP("making a folder of another user needs root");
    QTemporaryDir temporary;
    QVERIFY(QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadOther | QFile::ExeOther));
    // The test runs as root, so this is the per-user runtime folder under TMPDIR. chown hands it
    // to the other user.
    const QString planted = temporary.filePath(QStringLiteral("runtime-root"));
    QVERIFY(QDir().mkpath(planted));
    QCOMPARE(::chown(QFile::encodeName(planted).constData(), nobodyId, nobodyId), 0);
    const ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const ScopedEnvironment xdg("XDG_RUNTIME_DIR", QByteArray());

    // No usable place means an empty name, and an instance with an empty name must refuse both
    // forwarding and listening.
    QCOMPARE(SingleInstance::socketName(), QString());
    SingleInstance instance{QString()};
    QVERIFY(!instance.forwardToRunning({QStringLiteral("/m/a.mp3")}));
    QVERIFY(!instance.listen());
}

// Another user serves a socket whose file says it is ours (a swapped link
// does that between the connect and a look at the path): the start hands
// it nothing.
void TestSingleInstance::socketServedByAnotherUserGetsNothing()
{
    if (::getuid() != 0)
        QSKIP("serving a socket as another user needs root");
    QTemporaryDir folder;
    QVERIFY(QFile::setPermissions(folder.path(), QFile::Permissions(0x7777)));
    const QString name = socketIn(folder);
    const QString received = folder.filePath(QStringLiteral("received"));
    const pid_t server = serveAsNobody(name, received);
    QVERIFY(server > 0);
    // Kills and reaps the child on every way out of the test, including a failed QVERIFY.
    const auto stop = qScopeGuard([server] {
        ::kill(server, SIGKILL);
        ::waitpid(server, nullptr, 0);
    });
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(name); }, 5000));
    // After the chown the file looks like ours, so only a check made on the connection itself can
    // show who serves it.
    QCOMPARE(::chown(QFile::encodeName(name).constData(), ::getuid(), ::getgid()), 0);

    QVERIFY(!SingleInstance(name).forwardToRunning({QStringLiteral("/home/someone/secret.mp3")}, 2000));
    // Gives the child time to write down anything it received.
    QTest::qWait(200);
    QFile got(received);
    // Passes if the child logged nothing at all, or if its log lacks the entry's text.
    QVERIFY(!got.open(QIODevice::ReadOnly) || !got.readAll().contains("s\0e\0c\0r\0e\0t"));
}

// Runs the tests with a non-GUI application, whose event loop is enough for the local sockets.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
