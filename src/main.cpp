#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/QtSettingsStore.h"
#include "app/StartupHelpers.h"
#include "filelist/SampleFiles.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    if (const auto exitCode = tessaloop::answerCommandLine(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvella"));
    QApplication::setApplicationName(tessaloop::productName());
    QApplication::setApplicationVersion(QStringLiteral(TESSALOOP_VERSION));
    const QString programFolder = QApplication::applicationDirPath();
    QApplication::setWindowIcon(QIcon(programFolder + QStringLiteral("/tessaloop.png")));

    tessaloop::QtDialogs dialogs;
    tessaloop::QtSettingsStore settings;
    tessaloop::StartupHooks hooks;
    hooks.recordSampleList = [&] { tessaloop::RecordSampleList(programFolder, settings); };
    tessaloop::MainWindow window(dialogs, settings, programFolder, hooks);
    dialogs.setParentWindow(&window);
    window.runStartup();
    window.showCentred();
    return app.exec();
}
