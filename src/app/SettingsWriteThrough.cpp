#include "app/SettingsWriteThrough.h"

#include "app/Form1Controls.h"
#include "common/SettingsStore.h"
#include "common/Steps.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tessaloop {

namespace {

// These handlers have no error report. A write that fails must not unwind
// through Qt's signal delivery; the change in the window stays as made.
template <typename F>
void writeUnreported(F&& write)
{
    try {
        write();
    } catch (const StepFailure&) {
    }
}

} // namespace

void connectSettingsWriteThrough(const Form1Controls& controls, SettingsStore& settings)
{
    // A change of the choice, by code or user, and a user's pick of the
    // item already chosen both store it.
    const auto storeBitrate = [combo = controls.Combo1, &settings] {
        writeUnreported([&] { settings.write(QStringLiteral("kbps"), combo->currentText()); });
    };
    QObject::connect(controls.Combo1, &QComboBox::currentTextChanged, controls.Combo1, storeBitrate);
    QObject::connect(controls.Combo1, &QComboBox::activated, controls.Combo1, storeBitrate);

    const auto saveOptionClicked = [option1 = controls.Option1, option2 = controls.Option2,
                                    frame1 = controls.Frame1, &settings](bool checked) {
        if (!checked)
            return; // clearing an option is no click
        writeUnreported([&] {
            settings.write(QStringLiteral("Option1"), SettingsStore::truthText(option1->isChecked()));
            settings.write(QStringLiteral("Option2"), SettingsStore::truthText(option2->isChecked()));
        });
        frame1->setEnabled(option1->isChecked());
    };
    // Selecting an option in code counts as a click; a user's click on the
    // option already selected counts too.
    for (QRadioButton* option : {controls.Option1, controls.Option2}) {
        QObject::connect(option, &QRadioButton::toggled, option, saveOptionClicked);
        QObject::connect(option, &QRadioButton::clicked, option, saveOptionClicked);
    }

    QObject::connect(controls.Text1, &QLineEdit::textChanged, controls.Text1,
                     [&settings](const QString& text) {
                         writeUnreported([&] { settings.write(QStringLiteral("Text1"), text); });
                     });
}

} // namespace tessaloop
