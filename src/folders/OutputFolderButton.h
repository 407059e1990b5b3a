#pragma once

#include <QString>

#include <functional>

namespace tessaloop {

class SettingsStore;
class UserDialogs;

// The browse button beside the output-folder box: picks a folder, opening at
// the folder last scanned, keeps it under "LastFolderDot" and puts it, with a
// trailing separator, into the box through setOutputFolderText.
void chooseOutputFolder(UserDialogs& dialogs, SettingsStore& settings,
                        const std::function<void(const QString&)>& setOutputFolderText);

} // namespace tessaloop
