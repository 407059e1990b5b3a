#pragma once

#include "common/Steps.h"

#include <QStringList>

class QRadioButton;

namespace tessaloop {

class Form1;
struct Form1Controls;
struct Form1Hooks;
class SettingsStore;
class UserDialogs;

// The bitrate choices of Combo1, in their order.
const QStringList& bitrateItems();

// The window's start-up: numbered steps under the error report; a failed
// step is reported and the next one runs, so the window always shows.
class FormLoad {
public:
    FormLoad(Form1& form, const Form1Controls& controls, UserDialogs& dialogs,
             SettingsStore& settings, const Form1Hooks& hooks);
    void run();

private:
    std::vector<Step> steps();
    void addBitrateItemSteps(std::vector<Step>& steps);
    void recordSampleListIfEmpty();
    void setWindowTitleAndIcon();
    void selectStoredBitrate();
    void setOptionFromStore(QRadioButton& option, const QString& key, const QString& defaultValue);

    Form1& m_form;
    const Form1Controls& m_controls;
    UserDialogs& m_dialogs;
    SettingsStore& m_settings;
    const Form1Hooks& m_hooks;
};

} // namespace tessaloop
