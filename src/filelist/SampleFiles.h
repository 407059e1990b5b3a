#pragma once

#include <QString>

namespace tessaloop {

class FileList;
class SettingsStore;
class UserDialogs;

// The "Samples" folder beside the program, with a trailing separator.
QString sampleFolder(const QString& programFolder);

// Lists the sample folder once and stores the full paths of its files,
// joined by "|" and scrambled, under "Snapshot". Start-up calls it while
// "Snapshot" is empty.
void recordSampleList(const QString& programFolder, SettingsStore& settings);

// Appends every recorded sample file that still exists and is not in the
// list yet (exact text), then offers to show the sample folder.
void loadSampleFiles(FileList& list, const QString& programFolder, SettingsStore& settings,
                     UserDialogs& dialogs);

// The "Load Sample/Example Files" button: loadSampleFiles under its error report.
void loadSamplesClicked(FileList& list, const QString& programFolder, SettingsStore& settings,
                        UserDialogs& dialogs);

} // namespace tessaloop
