/*
 * Runs the output-folder browse as guarded steps: it reads the last scanned folder as the dialog's
 * start, stops on Cancel, stores the choice and sets the box text.
 */
#include "folders/OutputFolderButton.h"

#include "common/SettingsStore.h"
#include "common/Trap.h"
#include "common/UserDialogs.h"
#include "folders/NameRules.h"

namespace tessaloop {

void chooseOutputFolder(UserDialogs& dialogs, SettingsStore& settings,
                        const std::function<void(const QString&)>& setOutputFolderText)
{
    QString folder;
    Trap(dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton12_Click")}).run([&](Trap& trap) {
        trap.at(100, [&] {
            const QString start = settings.read(QStringLiteral("LastFolder"));
            folder = dialogs.chooseFolder(QStringLiteral("Please select folder:"), start);
        });
        // An empty choice is Cancel, and nothing is stored or set.
        if (!trap.when(102, [&] { return !folder.isEmpty(); }))
            return;
        // A folder without its trailing separator gets one; a failed 106
        // goes on with 108, which puts the folder in as chosen.
        const auto keptWithoutSeparator = [&] {
            // The choice is stored as chosen, before any text is set, whichever branch follows.
            settings.write(QStringLiteral("LastFolderDot"), folder);
            return !endsWithSeparator(folder);
        };
        if (trap.when(104, keptWithoutSeparator)
            && trap.at(106, [&] { setOutputFolderText(withTrailingSeparator(folder)); }))
            return;
        // Also reached when the folder already ends with a separator, which then goes in
        // unchanged.
        trap.at(108, [&] { setOutputFolderText(folder); });
    });
}

} // namespace tessaloop
