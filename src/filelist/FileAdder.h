#pragma once

#include <QString>

#include <functional>

namespace tessaloop {

class FileList;
class SettingsStore;
class UserDialogs;

// The two add buttons: "Add MP3 File(s)" (the open-file dialog) and "Add All
// MP3 File(s) In Folder" (an extension and a folder, walked with all its
// sub-folders). Both append at the end, never sort and never skip
// duplicates.
class FileAdder {
public:
    FileAdder(FileList& list, UserDialogs& dialogs, SettingsStore& settings,
              std::function<void(bool)> setBusy);

    void addByDialog();
    void addByFolder();

    static QString extensionPrompt();
    // The file pattern for the answer to that prompt: "mp3", ".mp3" and
    // "*.mp3" all give "*.mp3"; "*" gives "*.*", every file.
    static QString patternForAnswer(const QString& answer);

private:
    FileList& m_list;
    UserDialogs& m_dialogs;
    SettingsStore& m_settings;
    std::function<void(bool)> m_setBusy;
};

} // namespace tessaloop
