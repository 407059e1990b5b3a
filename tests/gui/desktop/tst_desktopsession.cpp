#include "gui/desktop/BusAddress.h"
#include "gui/desktop/DefaultSessionBus.h"
#include "gui/desktop/DesktopNotifier.h"
#include "gui/desktop/LauncherEntry.h"
#include "gui/desktop/SessionBus.h"

#include "AudioMakers.h"
#include "FakeBus.h"
#include "WindowFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

const char* const addressVariable = "DBUS_SESSION_BUS_ADDRESS";

} // namespace

// One line of the fake desktop's output; a line break in a text is written
// as "\\n".
void print(const QString& kind, const QString& text)
{
    std::printf("%s %s\n", qPrintable(kind), qPrintable(QString(text).replace(u'\n', QStringLiteral("\\n"))));
    std::fflush(stdout);
}

// A service just released by the fake before may still be owned for a
// moment.
bool takeServiceName(QDBusConnection& bus, const QString& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (bus.registerService(name))
            return bus.interface()->isServiceRegistered(name);
        QThread::msleep(20);
    }
    return false;
}

// The desktop's file manager: logs the files it is asked to show, or, as
// one that cannot show files, fails.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit FakeFileManager(bool fails) : m_fails(fails) {}

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString&)
    {
        if (m_fails)
            sendErrorReply(QDBusError::NotSupported, QStringLiteral("no folder view here"));
        else
            print(QStringLiteral("log"), QStringLiteral("show: ") + uris.join(QLatin1Char(',')));
    }

private:
    bool m_fails;
};

// The desktop on the test's own session bus, in a process of its own as a
// dock or a notification service is: this program started again with
// --fake-desktop, and --markup, --actions for a service that reads markup
// or offers actions, --file-manager-fails for a file manager that shows no
// files. It owns org.freedesktop.Notifications and the file manager's name
// (so that the bus starts no real one), records each Notify call and
// listens for the launcher-entry updates, and prints one line for each on
// its standard output, in the order they came. (Within one process, Qt may
// hand the first signals of a new connection to their slot after later
// ones.)
class FakeDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeDesktop(const QStringList& options)
        : m_options(options), m_fileManager(options.contains(QStringLiteral("--file-manager-fails")))
    {
    }

    bool start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return takeServiceName(bus, QStringLiteral("org.freedesktop.Notifications"))
               && bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                     QDBusConnection::ExportScriptableSlots)
               && takeServiceName(bus, QStringLiteral("org.freedesktop.FileManager1"))
               && bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_fileManager,
                                     QDBusConnection::ExportScriptableSlots)
               && bus.connect(QString(), LauncherEntry::objectPath(), LauncherEntry::interfaceName(),
                              QStringLiteral("Update"), this, SLOT(updated(QString, QVariantMap)));
    }

public slots:
    Q_SCRIPTABLE QStringList GetCapabilities()
    {
        QStringList capabilities{QStringLiteral("body")};
        if (m_options.contains(QStringLiteral("--markup")))
            capabilities << QStringLiteral("body-markup");
        if (m_options.contains(QStringLiteral("--actions")))
            capabilities << QStringLiteral("actions");
        return capabilities;
    }

    Q_SCRIPTABLE uint Notify(const QString& appName, uint, const QString& icon, const QString& summary,
                             const QString& body, const QStringList& actions, const QVariantMap&, int)
    {
        print(QStringLiteral("head"), QStringList{appName, icon, summary, actions.join(QLatin1Char(','))}.join(u'|'));
        print(QStringLiteral("log"), QStringLiteral("notify: ") + body);
        return ++m_notified;
    }

private slots:
    void updated(const QString& appUri, const QVariantMap& properties)
    {
        const QString shown = properties.value(QStringLiteral("progress-visible")).toBool()
                                  ? QStringLiteral("shown")
                                  : QStringLiteral("hidden");
        print(QStringLiteral("log"), QStringLiteral("%1 %2 %3")
                                         .arg(appUri)
                                         .arg(properties.value(QStringLiteral("progress")).toDouble())
                                         .arg(shown));
    }

private:
    QStringList m_options;
    FakeFileManager m_fileManager;
    uint m_notified = 0;
};

// The fake desktop's process, seen from the test.
class DesktopProcess {
public:
    // options as FakeDesktop takes them.
    bool start(const QStringList& options = {})
    {
        const QStringList arguments = QStringList{QStringLiteral("--fake-desktop")} + options;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), arguments);
        while (m_process.waitForReadyRead(10000)) {
            readLines();
            if (m_ready)
                return true;
        }
        return false;
    }
    ~DesktopProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QStringList log()
    {
        readLines();
        return m_log;
    }
    QStringList notifiedHeads()
    {
        readLines();
        return m_heads;
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            const QString text = line.section(QLatin1Char(' '), 1);
            if (line == QLatin1String("ready"))
                m_ready = true;
            else if (line.startsWith(QLatin1String("head ")))
                m_heads << text;
            else if (line.startsWith(QLatin1String("log ")))
                m_log << text;
        }
    }

    QProcess m_process;
    bool m_ready = false;
    QStringList m_log;
    QStringList m_heads;
};

int runFakeDesktop(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    FakeDesktop desktop(QCoreApplication::arguments());
    if (!desktop.start())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// An update as the fake desktop logs it.
QString update(double progress, bool shown)
{
    return QStringLiteral("%1 %2 %3")
        .arg(LauncherEntry::appUri())
        .arg(progress)
        .arg(shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
}

// The log without the updates that show a share between nothing and the
// whole: how many a real join sends depends on how fast its tools run.
QStringList withoutPartialUpdates(QStringList log)
{
    log.removeIf([](const QString& line) {
        const QStringList parts = line.split(QLatin1Char(' '));
        const double share = parts.value(1).toDouble();
        return parts.size() == 3 && parts.at(0) == LauncherEntry::appUri() && parts.at(2) == QLatin1String("shown")
               && share > 0 && share < 1;
    });
    return log;
}

// The window with two short tones in its list, which it joins into work,
// with a short pause per entry.
bool startWithTwoTones(WindowFixture& fixture, const QTemporaryDir& work)
{
    MainWindow& form = fixture.start();
    form.joinJob().setEntryPause(std::chrono::milliseconds(20));
    for (const char* name : {"one.mp3", "two.mp3"}) {
        const QString input = work.filePath(QLatin1String(name));
        if (!makeTone(input, {.seconds = 0.3}))
            return false;
        form.fileList().append(input);
    }
    fixture.control<QLineEdit>("Text1")->setText(work.path() + QDir::separator());
    return true;
}

// The updates of one join as withoutPartialUpdates leaves them.
QStringList oneJoinShown()
{
    return {update(0, true), update(1, true), update(1, false)};
}

class TestDesktopSession : public QObject {
    Q_OBJECT
private slots:
    void init();
    void launcherEntryShowsTheAudioJoined_data();
    void launcherEntryShowsTheAudioJoined();
    void outcomeIsToldOnlyWhenTheWindowIsBehind_data();
    void outcomeIsToldOnlyWhenTheWindowIsBehind();
    void joinedFileIsShownFromTheNotification_data();
    void joinedFileIsShownFromTheNotification();
    void windowJoinIsShownAndTold_data();
    void windowJoinIsShownAndTold();
    void dockFollowsTheJoinNotTheBar();
    void closingDuringAJoinTakesTheBarOffTheDock();
    void silentBusCostsTheWindowNothing_data();
    void silentBusCostsTheWindowNothing();
    void qtIsGivenOnlyABusThatAnswers_data();
    void qtIsGivenOnlyABusThatAnswers();
    void qtKeepsTheBusChosenForTheProcess();
    void withNoBusNamedNothingIsTried_data();
    void withNoBusNamedNothingIsTried();
    void unreachableBusIsTriedOnce();

private:
    std::unique_ptr<DesktopProcess> m_desktop;
};

void TestDesktopSession::init()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty(addressVariable), "run under dbus-run-session");
    m_desktop = std::make_unique<DesktopProcess>();
    QVERIFY(m_desktop->start());
}

void TestDesktopSession::launcherEntryShowsTheAudioJoined_data()
{
    // Each step: "begin" (three inputs of 1000, 1000 and 2000 bytes),
    // "end", or the join's progress as "input joined before inHand" in
    // seconds. The last step always sends, so that a value sent when it
    // should not be shows in the log.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("updates");
    QTest::newRow("a join from start to end")
        << QStringList{"begin", "0 0 0 0", "0 5 0 10", "1 10 10 0", "2 25 20 30", "2 50 20 30", "end"}
        << QStringList{update(0, true),   update(0.125, true), update(0.25, true),
                       update(0.5, true), update(1, true),     update(1, false)};
    QTest::newRow("moves under one percent are held back")
        << QStringList{"begin", "0 0.125 0 8", "0 0.5 0 8", "0 0.625 0 8", "0 1 0 8", "end"}
        << QStringList{update(0, true), update(0.015625, true), update(0.03125, true), update(0.03125, false)};
    QTest::newRow("the whole is shown, however near the last value was")
        << QStringList{"begin", "2 63.5 32 32", "2 64 32 32", "end"}
        << QStringList{update(0, true), update(0.9921875, true), update(1, true), update(1, false)};
    QTest::newRow("a new join starts from nothing; nothing is shown between joins")
        << QStringList{"begin", "0 5 0 10", "end", "0 10 0 10", "end", "begin", "end"}
        << QStringList{update(0, true), update(0.125, true), update(0.125, false), update(0, true),
                       update(0, false)};
}

void TestDesktopSession::launcherEntryShowsTheAudioJoined()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, updates);
    SessionBus bus;
    LauncherEntry entry(bus);
    for (const QString& step : steps) {
        if (step == QLatin1String("begin")) {
            entry.begin(3, {1000, 1000, 2000});
        } else if (step == QLatin1String("end")) {
            entry.end();
        } else {
            const QStringList figures = step.split(QLatin1Char(' '));
            entry.show({.input = figures.at(0).toInt(),
                        .secondsJoined = figures.at(1).toDouble(),
                        .secondsBefore = figures.at(2).toDouble(),
                        .secondsInHand = figures.at(3).toDouble()});
        }
    }
    QTRY_COMPARE(m_desktop->log(), updates);
}

void TestDesktopSession::outcomeIsToldOnlyWhenTheWindowIsBehind_data()
{
    // service: the fake desktop's options; heads: each notification's
    // application, icon, summary and actions.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joinedFile");
    QTest::addColumn<bool>("windowInFront");
    QTest::addColumn<QStringList>("service");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("heads");
    const QString failed = QStringLiteral("Tessaloop|tessaloop|Tessaloop|");
    const QString ready = QStringLiteral("Tessaloop|tessaloop|Joined.mp3 is ready|");
    QTest::newRow("joined, window behind")
        << "Done." << "/m/Album/Joined.mp3" << false << QStringList() << QStringList{"notify: Saved in /m/Album"}
        << QStringList{ready, failed};
    QTest::newRow("joined, the service offers actions")
        << "Done." << "/m/Album/Joined.mp3" << false << QStringList{"--actions"}
        << QStringList{"notify: Saved in /m/Album"}
        << QStringList{ready + "default,Show in Folder,show-in-folder,Show in Folder", failed};
    QTest::newRow("failed, window behind")
        << "Join fail.\r\n\r\nsox FAIL: out of luck" << "" << false << QStringList{"--actions"}
        << QStringList{"notify: Join fail.\n\nsox FAIL: out of luck"} << QStringList{failed, failed};
    QTest::newRow("joined, window in front")
        << "Done." << "/m/Album/Joined.mp3" << true << QStringList() << QStringList() << QStringList{failed};
    QTest::newRow("a name with & and <, service reads markup")
        << "Join fail.\r\n\r\n\"/m/Simon & <Garfunkel>.mp3\" is empty" << "" << false << QStringList{"--markup"}
        << QStringList{"notify: Join fail.\n\n&quot;/m/Simon &amp; &lt;Garfunkel&gt;.mp3&quot; is empty"}
        << QStringList{failed, failed};
    QTest::newRow("a name with & and <, plain service")
        << "Join fail.\r\n\r\n\"/m/Simon & <Garfunkel>.mp3\" is empty" << "" << false << QStringList()
        << QStringList{"notify: Join fail.\n\n\"/m/Simon & <Garfunkel>.mp3\" is empty"}
        << QStringList{failed, failed};
    QTest::newRow("a folder with & and <, service reads markup")
        << "Done." << "/m/Simon & <Garfunkel>/Joined.mp3" << false << QStringList{"--markup"}
        << QStringList{"notify: Saved in /m/Simon &amp; &lt;Garfunkel&gt;"} << QStringList{ready, failed};
}

void TestDesktopSession::outcomeIsToldOnlyWhenTheWindowIsBehind()
{
    QFETCH(QString, text);
    QFETCH(QString, joinedFile);
    QFETCH(bool, windowInFront);
    QFETCH(QStringList, service);
    QFETCH(QStringList, told);
    QFETCH(QStringList, heads);
    if (!service.isEmpty()) {
        m_desktop = std::make_unique<DesktopProcess>();
        QVERIFY(m_desktop->start(service));
    }
    ScriptedDialogs dialogs;
    SessionBus bus;
    DesktopNotifier notifier(bus, dialogs);
    notifier.prepare();
    QTRY_COMPARE(notifier.readsMarkup(), service.contains(QStringLiteral("--markup")));
    QTRY_COMPARE(notifier.offersActions(), service.contains(QStringLiteral("--actions")));
    notifier.tellOutcome(text, joinedFile, windowInFront);
    notifier.tellOutcome(QStringLiteral("(last)"), QString(), false); // follows whatever the first sent
    told << QStringLiteral("notify: (last)");
    QTRY_COMPARE(m_desktop->log(), told);
    QCOMPARE(m_desktop->notifiedHeads(), heads);
}

void TestDesktopSession::joinedFileIsShownFromTheNotification_data()
{
    // sent: the notification service's signals, "action <id> <key>" or
    // "closed <id>"; the joined file's notification has id 1. A file
    // manager that fails shows no files (org.freedesktop.FileManager1).
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("fileManagerFails");
    QTest::addColumn<bool>("shown");
    QTest::newRow("its button") << QStringList{"action 1 show-in-folder"} << false << true;
    QTest::newRow("a click on it") << QStringList{"action 1 default"} << false << true;
    QTest::newRow("its button, a file manager that shows no files")
        << QStringList{"action 1 show-in-folder"} << true << true;
    QTest::newRow("another notification's button") << QStringList{"action 7 show-in-folder"} << false << false;
    QTest::newRow("an action it does not offer") << QStringList{"action 1 reply"} << false << false;
    QTest::newRow("its button once it was closed")
        << QStringList{"closed 1", "action 1 show-in-folder"} << false << false;
}

// The action of a joined file's notification shows the file in the file
// manager, or, where that shows no files, opens its folder as the window
// opens folders; every other action and notification is left alone.
void TestDesktopSession::joinedFileIsShownFromTheNotification()
{
    QFETCH(QStringList, sent);
    QFETCH(bool, fileManagerFails);
    QFETCH(bool, shown);
    m_desktop = std::make_unique<DesktopProcess>();
    QStringList service{QStringLiteral("--actions")};
    if (fileManagerFails)
        service << QStringLiteral("--file-manager-fails");
    QVERIFY(m_desktop->start(service));
    ScriptedDialogs dialogs;
    SessionBus bus;
    DesktopNotifier notifier(bus, dialogs);
    notifier.prepare();
    QTRY_VERIFY(notifier.offersActions());
    notifier.tellOutcome(QStringLiteral("Done."), QStringLiteral("/m/Album/Joined.mp3"), false);
    // Id 2; its action, sent after the row's, shows it last of all.
    notifier.tellOutcome(QStringLiteral("Done."), QStringLiteral("/m/Last/Joined.mp3"), false);
    sent << QStringLiteral("action 2 show-in-folder");
    // Replies come in order: once this one is in, the notifications' ids
    // are known.
    bool answered = false;
    bus.ask(QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                           "org.freedesktop.Notifications", "GetCapabilities"),
            [&answered](const QDBusMessage&) { answered = true; });
    QTRY_VERIFY(answered);

    const QString serviceName = QStringLiteral("notification-signals");
    const auto disconnect = qScopeGuard([&] { QDBusConnection::disconnectFromBus(serviceName); });
    QDBusConnection signalling = QDBusConnection::connectToBus(qEnvironmentVariable(addressVariable), serviceName);
    for (const QString& signal : sent) {
        const QStringList words = signal.split(QLatin1Char(' '));
        const bool action = words.at(0) == QLatin1String("action");
        QDBusMessage message = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                          "org.freedesktop.Notifications",
                                                          action ? "ActionInvoked" : "NotificationClosed");
        message << words.at(1).toUInt();
        if (action)
            message << words.at(2);
        else
            message << uint(2); // closed by the user
        QVERIFY(signalling.send(message));
    }

    QStringList files{QStringLiteral("/m/Last/Joined.mp3")};
    if (shown)
        files.prepend(QStringLiteral("/m/Album/Joined.mp3"));
    if (fileManagerFails) {
        QStringList folders;
        for (const QString& file : files)
            folders << QFileInfo(file).path();
        QTRY_COMPARE(dialogs.shownFolders, folders);
        return;
    }
    QStringList shows;
    for (const QString& file : files)
        shows << QStringLiteral("show: ") + QUrl::fromLocalFile(file).toString();
    QTRY_COMPARE(m_desktop->log().filter(QRegularExpression(QStringLiteral("^show: "))), shows);
    QVERIFY(dialogs.shownFolders.isEmpty());
}

void TestDesktopSession::windowJoinIsShownAndTold_data()
{
    QTest::addColumn<QString>("windowState");
    QTest::addColumn<bool>("told");
    QTest::newRow("in front") << "in front" << false;
    QTest::newRow("minimised") << "minimised" << true;
    QTest::newRow("behind another window") << "behind" << true;
}

// A real join of two short inputs through the window's button. A second
// join, with the window minimised, follows every row: its notification
// comes after anything the first join sent.
void TestDesktopSession::windowJoinIsShownAndTold()
{
    QFETCH(QString, windowState);
    QFETCH(bool, told);
    QTemporaryDir work;
    WindowFixture fixture;
    QVERIFY(startWithTwoTones(fixture, work));
    MainWindow& form = *fixture.form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget other;
    if (windowState == QLatin1String("minimised")) {
        form.showMinimized();
    } else if (windowState == QLatin1String("behind")) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    auto* start = fixture.control<QPushButton>("PushButton2");
    start->click();
    form.showMinimized();
    start->click();

    const QString notified = QStringLiteral("notify: Saved in ") + QDir::toNativeSeparators(work.path());
    QStringList expected = oneJoinShown();
    if (told)
        expected << notified;
    expected << oneJoinShown() << notified;
    QTRY_COMPARE(withoutPartialUpdates(m_desktop->log()), expected);
    QCOMPARE(fixture.dialogs.messageTexts(), (QStringList{"Done.", "Done."}));
}

// The dock shows the audio joined against the whole, reckoned from the
// join's progress and the inputs' sizes as the terminal's line reckons it;
// the walk's bar, which is full once the last entry is handed over, is not
// the join's progress.
void TestDesktopSession::dockFollowsTheJoinNotTheBar()
{
    QTemporaryDir work;
    WindowFixture fixture;
    MainWindow& form = fixture.start();
    for (const auto& [name, size] : {std::pair{"one.mp3", 1000}, {"two.mp3", 1000}, {"three.mp3", 2000}}) {
        const QString input = work.filePath(QLatin1String(name));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size);
        form.fileList().append(input);
    }
    JoinControls& controls = form.joinControls();
    controls.setBusy(true);
    controls.progress().setValue(2 / 3.0 * 100);
    // Half of the first input, 10 s long, is joined: by the sizes, the
    // whole is 40 s.
    emit form.joinJob().progress({.input = 0, .inputDone = 0.5, .secondsJoined = 5, .secondsInHand = 10});
    controls.setBusy(false);
    QTRY_COMPARE(m_desktop->log(), (QStringList{update(0, true), update(0.125, true), update(0.125, false)}));
}

// Closing the window ends a running join without an outcome: the dock's bar
// goes with the window, and no notification follows.
void TestDesktopSession::closingDuringAJoinTakesTheBarOffTheDock()
{
    QTemporaryDir work;
    WindowFixture fixture;
    QVERIFY(startWithTwoTones(fixture, work));
    MainWindow& form = *fixture.form;
    form.joinJob().setEntryPause(std::chrono::seconds(5));
    form.show();
    QTimer watch;
    connect(&watch, &QTimer::timeout, &form, [&] {
        if (m_desktop->log().contains(update(0, true))) {
            watch.stop();
            form.close();
        }
    });
    watch.start(20);
    fixture.control<QPushButton>("PushButton2")->click();
    // The close's quit holds every event loop until the application's runs.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();

    QVERIFY(!form.isVisible());
    QTRY_VERIFY(m_desktop->log().last().endsWith(QLatin1String(" hidden")));
    const QStringList shown = withoutPartialUpdates(m_desktop->log());
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first(), update(0, true));
    QVERIFY(shown.last().startsWith(LauncherEntry::appUri()));
    QCOMPARE(fixture.dialogs.messageTexts(), QStringList());
}

void TestDesktopSession::silentBusCostsTheWindowNothing_data()
{
    QTest::addColumn<FakeBus::Kind>("kind");
    QTest::addColumn<bool>("desktopFollows"); // the desktop's own bus is named after it
    QTest::newRow("a silent bus") << FakeBus::Kind::Path << false;
    QTest::newRow("a silent bus, then the desktop's") << FakeBus::Kind::Path << true;
    QTest::newRow("a silent abstract socket, then the desktop's") << FakeBus::Kind::Abstract << true;
    QTest::newRow("a silent tcp port, then the desktop's") << FakeBus::Kind::Tcp << true;
}

// A bus that takes the connection and never answers holds nothing: the
// join runs and ends as with no bus, the desktop's bus named after it is
// told the join, and the window closes at once. Such a bus only ever hears
// the question that finds it silent: a D-Bus connection to it would wait
// for each of its answers.
void TestDesktopSession::silentBusCostsTheWindowNothing()
{
    QFETCH(FakeBus::Kind, kind);
    QFETCH(bool, desktopFollows);
    QTemporaryDir work;
    FakeBus silent;
    QVERIFY(silent.listen(kind, work.filePath(QStringLiteral("bus"))));
    const QByteArray saved = qgetenv(addressVariable);
    const auto restore = qScopeGuard([&] { qputenv(addressVariable, saved); });
    qputenv(addressVariable, silent.address().toUtf8() + (desktopFollows ? ";" + saved : QByteArray()));

    WindowFixture fixture;
    QVERIFY(startWithTwoTones(fixture, work));
    fixture.control<QPushButton>("PushButton2")->click();
    QCOMPARE(fixture.dialogs.messageTexts(), QStringList{"Done."});
    if (desktopFollows) {
        QTRY_COMPARE(withoutPartialUpdates(m_desktop->log()), oneJoinShown() + QStringList{"notify: Saved in " + QDir::toNativeSeparators(work.path())});
    }
    fixture.form.reset();
    QTRY_VERIFY(silent.allClosed());
    QCOMPARE(m_desktop->log().isEmpty(), !desktopFollows);
    QVERIFY(!silent.heard().isEmpty());
    for (const QByteArray& said : silent.heard())
        QCOMPARE(said, FakeBus::firstQuestion());
}

void TestDesktopSession::qtIsGivenOnlyABusThatAnswers_data()
{
    // In named and chosen: "{desktop}" is the test's own bus, which
    // answers, "{silent}" and "{silent-tcp}" buses that never do and
    // "{user}" the runtime folder's bus; a named of "{unset}" is no
    // variable at all.
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("runtimeBus"); // "", "desktop" or "silent"
    QTest::addColumn<QString>("chosen");
    QTest::newRow("unset, no bus in the runtime folder") << "{unset}" << "" << "";
    QTest::newRow("unset, the user's bus answers") << "{unset}" << "desktop" << "{user}";
    QTest::newRow("unset, the user's bus is silent") << "{unset}" << "silent" << "";
    QTest::newRow("empty") << "" << "desktop" << "";
    QTest::newRow("a bus to be launched") << "autolaunch:" << "desktop" << "";
    QTest::newRow("a silent bus") << "{silent}" << "" << "";
    QTest::newRow("a bus that answers") << "{desktop}" << "" << "{desktop}";
    QTest::newRow("to be launched, then one that answers") << "autolaunch:;{desktop}" << "" << "{desktop}";
    QTest::newRow("a silent bus, then one that answers") << "{silent};{desktop}" << "" << "{desktop}";
    QTest::newRow("a silent tcp port, then one that answers") << "{silent-tcp};{desktop}" << "" << "{desktop}";
    QTest::newRow("a kind that cannot be asked") << "unixexec:path=/bin/false" << "" << "unixexec:path=/bin/false";
    QTest::newRow("a tcp host's name, which only the application looks up")
        << "tcp:host=bus.invalid,port=5" << "" << "tcp:host=bus.invalid,port=5";
}

// Start-up, before the application is made, chooses the bus that Qt's own
// code may connect to: the one it would find, only if it answers.
void TestDesktopSession::qtIsGivenOnlyABusThatAnswers()
{
    QFETCH(QString, named);
    QFETCH(QString, runtimeBus);
    QFETCH(QString, chosen);
    QTemporaryDir work;
    FakeBus silent;
    QVERIFY(silent.listen(FakeBus::Kind::Path, work.filePath(QStringLiteral("silent"))));
    FakeBus silentTcp;
    QVERIFY(silentTcp.listen(FakeBus::Kind::Tcp, QString()));
    const QString desktop = qEnvironmentVariable(addressVariable);
    QTemporaryDir runtime;
    const QString userBus = runtime.filePath(QStringLiteral("bus"));
    if (runtimeBus == QLatin1String("silent")) {
        QVERIFY(QFile::link(work.filePath(QStringLiteral("silent")), userBus));
    } else if (runtimeBus == QLatin1String("desktop")) {
        const std::optional<BusEndpoint> endpoint = BusEndpoint::of(desktop);
        if (!endpoint || endpoint->kind != BusEndpoint::Kind::UnixPath)
            QSKIP("the test's bus is no socket in the file system");
        QVERIFY(QFile::link(endpoint->name, userBus));
    }
    const auto filled = [&](QString address) {
        return address.replace(QStringLiteral("{desktop}"), desktop)
            .replace(QStringLiteral("{silent-tcp}"), silentTcp.address())
            .replace(QStringLiteral("{silent}"), silent.address())
            .replace(QStringLiteral("{user}"), QStringLiteral("unix:path=") + userBus);
    };
    const std::optional<QString> address =
        named == QLatin1String("{unset}") ? std::nullopt : std::optional(filled(named));
    QCOMPARE(DefaultSessionBus::answeringAddress(address, runtime.path()), filled(chosen));
}

// Once settled, Qt's own connection is to the bus chosen, and stays with it
// when the environment is the session's again, as it is for the programs
// this one starts. Once per process, as the program does it.
void TestDesktopSession::qtKeepsTheBusChosenForTheProcess()
{
    QTemporaryDir work;
    FakeBus silent;
    QVERIFY(silent.listen(FakeBus::Kind::Path, work.filePath(QStringLiteral("silent"))));
    const QByteArray saved = qgetenv(addressVariable);
    const auto restore = qScopeGuard([&] { qputenv(addressVariable, saved); });
    const QByteArray named = silent.address().toUtf8() + ";" + saved;
    qputenv(addressVariable, named);

    DefaultSessionBus::choose().settle();
    QCOMPARE(qgetenv(addressVariable), named);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QTRY_COMPARE(silent.heard(), QList<QByteArray>{FakeBus::firstQuestion()});
    QTRY_VERIFY(silent.allClosed());
}

void TestDesktopSession::withNoBusNamedNothingIsTried_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("address");
    QTest::newRow("unset") << false << QString();
    QTest::newRow("empty") << true << QString();
    QTest::newRow("a bus to be launched") << true << QStringLiteral("autolaunch:");
    QTest::newRow("buses to be launched") << true << QStringLiteral("autolaunch:scope=*user;autolaunch:");
}

// No connection is made, so no bus is started and nothing waits on one.
void TestDesktopSession::withNoBusNamedNothingIsTried()
{
    QFETCH(bool, set);
    QFETCH(QString, address);
    const QByteArray saved = qgetenv(addressVariable);
    const auto restore = qScopeGuard([&] { qputenv(addressVariable, saved); });
    if (set)
        qputenv(addressVariable, address.toUtf8());
    else
        qunsetenv(addressVariable);

    ScriptedDialogs dialogs;
    SessionBus bus;
    LauncherEntry entry(bus);
    DesktopNotifier notifier(bus, dialogs);
    entry.begin(1, {});
    entry.show({.inputDone = 0.5});
    notifier.tellOutcome(QStringLiteral("Done."), QStringLiteral("/m/Joined.mp3"), false);
    entry.end();
    QVERIFY(!bus.tried());
    QVERIFY(!bus.send(QDBusMessage::createSignal(LauncherEntry::objectPath(), LauncherEntry::interfaceName(),
                                                 QStringLiteral("Update"))));
}

// A bus that cannot be reached is not tried again, even once one could be.
void TestDesktopSession::unreachableBusIsTriedOnce()
{
    const QByteArray saved = qgetenv(addressVariable);
    const auto restore = qScopeGuard([&] { qputenv(addressVariable, saved); });
    QTemporaryDir nowhere;
    qputenv(addressVariable, "unix:path=" + QFile::encodeName(nowhere.filePath(QStringLiteral("bus"))));
    SessionBus bus;
    const QDBusMessage ping =
        QDBusMessage::createSignal(LauncherEntry::objectPath(), LauncherEntry::interfaceName(), QStringLiteral("Ping"));
    QVERIFY(!bus.send(ping));
    QVERIFY(bus.tried());
    qputenv(addressVariable, saved);
    QVERIFY(!bus.send(ping));
}

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--fake-desktop") == 0)
        return runFakeDesktop(argc, argv);
    QApplication app(argc, argv);
    TestDesktopSession test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desktopsession.moc"
