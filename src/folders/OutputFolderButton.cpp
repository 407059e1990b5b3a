#include "folders/OutputFolderButton.h"

#include "common/SettingsStore.h"
#include "common/Steps.h"
#include "folders/FolderPicker.h"
#include "folders/NameRules.h"

namespace tessaloop {

void chooseOutputFolder(UserDialogs& dialogs, SettingsStore& settings,
                        const std::function<void(const QString&)>& setOutputFolderText)
{
    QString folder;
    TrappedSteps(dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton12_Click")})
        .run({step(100, [&] {
                  const QString start = settings.read(QStringLiteral("LastFolder"));
                  folder = FolderPicker(dialogs, QStringLiteral("Please select folder:"), start);
              }),
              step(102, [&] { return folder.isEmpty() ? Flow::end() : Flow::next(); }),
              step(104, [&] {
                  settings.write(QStringLiteral("LastFolderDot"), folder);
                  return EndsWithSeparator(folder) ? Flow::goTo(108) : Flow::next();
              }),
              step(106, [&] {
                  setOutputFolderText(WithTrailingSeparator(folder));
                  return Flow::end();
              }),
              step(108, [&] { setOutputFolderText(folder); })});
}

} // namespace tessaloop
