#pragma once

#include "common/Trap.h"
#include "join/BitrateChoices.h"

#include <QStringList>

class QRadioButton;

namespace tessaloop {

struct JoinOptionRow;
class MainWindow;
struct MainWindowControls;
struct StartupHooks;
class SettingsStore;
class UserDialogs;

// The window's start-up: numbered steps under the error report; a failed
// step is reported and the next one runs, so the window always shows.
class StartupSequence {
public:
    StartupSequence(MainWindow& window, const MainWindowControls& controls, UserDialogs& dialogs,
                    SettingsStore& settings, const StartupHooks& hooks);
    void run();

private:
    void run(Trap& trap);
    void addBitrateItem(const QString& item);
    void recordSampleListIfEmpty();
    void setWindowTitleAndIcon();
    void selectStoredBitrate();
    void setOptionFromStore(QRadioButton& option, const JoinOptionRow& row);

    MainWindow& m_window;
    const MainWindowControls& m_controls;
    UserDialogs& m_dialogs;
    SettingsStore& m_settings;
    const StartupHooks& m_hooks;
};

} // namespace tessaloop
