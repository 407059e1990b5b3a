/*
 * Parses the command line once and chooses what the process does: print help or the version,
 * report a usage error, join or list without a window under a QCoreApplication, or open the window
 * under a QApplication. Before a window opens, the entries are offered to an instance that is
 * already running. When a termination signal ended a join or closed the window, it is handed to
 * TerminationSignals::endAsSignalled once the work has returned.
 */
#include "cli/CommandLineOptions.h"
#include "cli/ConsoleProgress.h"
#include "cli/HeadlessJoin.h"
#include "cli/JoinPreview.h"
#include "cli/StandardStreams.h"
#include "common/TerminationSignals.h"
#include "gui/adapters/QtDialogs.h"
#include "gui/adapters/QtSettingsStore.h"
#include "gui/desktop/DefaultSessionBus.h"
#include "gui/desktop/SingleInstance.h"
#include "gui/startup/StartupHelpers.h"
#include "gui/window/MainWindow.h"
#include "filelist/SampleFiles.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void describeApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvella"));
    QCoreApplication::setApplicationName(tessaloop::productName());
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSALOOP_VERSION));
}

// The join without a window needs no display.
int joinWithoutWindow(int argc, char* argv[], const tessaloop::CommandLineOptions& options)
{
    QCoreApplication app(argc, argv);
    describeApplication();
    tessaloop::ignoreBrokenPipes();
    tessaloop::HeadlessJoin join(options, QCoreApplication::applicationDirPath());
    const int status = join.run();
    // A nonzero endingSignal() means a signal ended the join; it is handed to endAsSignalled
    // before the status is returned.
    if (join.endingSignal())
        tessaloop::TerminationSignals::endAsSignalled(join.endingSignal());
    return status;
}

int listWithoutJoining(int argc, char* argv[], const tessaloop::CommandLineOptions& options)
{
    QCoreApplication app(argc, argv);
    describeApplication();
    tessaloop::ignoreBrokenPipes();
    return tessaloop::JoinPreview(options, QCoreApplication::applicationDirPath()).run();
}

int openWindow(int argc, char* argv[], const tessaloop::CommandLineOptions& options)
{
    // Qt's own desktop code may reach for the session bus as the
    // application is made.
    tessaloop::DefaultSessionBus sessionBus = tessaloop::DefaultSessionBus::choose();
    // The session bus is chosen before the QApplication is made and settled right after, so the
    // constructor already sees the choice.
    QApplication app(argc, argv);
    sessionBus.settle();
    describeApplication();

    // One window per user: a second start hands its files to the first.
    tessaloop::SingleInstance instance;
    if (instance.forwardToRunning(options.entries))
        return 0;
    // When listen() fails, forwarding is tried once more; if that fails too, this process still
    // opens its own window.
    if (!instance.listen() && instance.forwardToRunning(options.entries))
        return 0;

    const QString programFolder = QApplication::applicationDirPath();
    QApplication::setWindowIcon(QIcon(programFolder + QStringLiteral("/tessaloop.png")));
    tessaloop::QtDialogs dialogs;
    tessaloop::QtSettingsStore settings;
    tessaloop::StartupHooks hooks;
    // The hook holds programFolder and settings by reference; both stay alive until openWindow
    // returns, after app.exec().
    hooks.recordSampleList = [&] { tessaloop::recordSampleList(programFolder, settings); };
    tessaloop::MainWindow window(dialogs, settings, programFolder, hooks);
    // The dialogs take the window as their parent before runStartup and before the window is first
    // shown.
    dialogs.setParentWindow(&window);
    window.runStartup();
    window.showCentred();
    // Entries from this start are added once the window shows; entries from later starts arrive
    // through entriesReceived.
    window.addEntries(options.entries);
    QObject::connect(&instance, &tessaloop::SingleInstance::entriesReceived, &window,
                     [&window](const QStringList& entries) {
                         window.bringToFront();
                         window.addEntries(entries);
                     });
    // A signal closes the window as the user would: a join ends cleanly.
    tessaloop::TerminationSignals termination;
    QObject::connect(&termination, &tessaloop::TerminationSignals::arrived, &window, &QWidget::close);
    const int status = app.exec();
    if (termination.received())
        tessaloop::TerminationSignals::endAsSignalled(termination.received());
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything opens a file: what is printed for a script must never
    // land in it.
    tessaloop::occupyClosedStandardStreams();
    const tessaloop::CommandLineOptions options = tessaloop::parseCommandLine(argumentsOf(argc, argv));
    switch (options.mode) {
    // Help and the version go to standard output with status 0; a usage error goes to standard
    // error with status 2.
    case tessaloop::CommandLineMode::Help:
    case tessaloop::CommandLineMode::Version:
        std::fputs(qPrintable(options.message), stdout);
        return 0;
    case tessaloop::CommandLineMode::UsageError:
        // It quotes what was given, which may carry escape sequences.
        std::fputs(qPrintable(tessaloop::terminalSafeLines(options.message)), stderr);
        return 2;
    case tessaloop::CommandLineMode::Join:
        return joinWithoutWindow(argc, argv, options);
    case tessaloop::CommandLineMode::List:
        return listWithoutJoining(argc, argv, options);
    case tessaloop::CommandLineMode::Window:
        break;
    }
    // Window mode, and any mode not listed above, opens the window.
    return openWindow(argc, argv, options);
}
