#pragma once

#include <QList>
#include <QString>

namespace tessaloop {

// A folder entry whose name, bytes on this system, is not valid UTF-8 (a
// Latin-1 "Café" from an older system). Qt reads such a name with U+FFFD in
// place of what it cannot read, that text opens nothing, and Qt's listings
// leave the entry out. Beside it there may be an entry whose name really
// holds U+FFFD and reads as the same text: that text then opens the other.
struct UndecodableEntry {
    QString name; // as Qt reads it
    bool isFolder = false;
};

// The files and folders directly in folder (symbolic links followed) whose
// names do not come back as the same bytes once read as text; none when
// folder cannot be listed.
QList<UndecodableEntry> undecodableEntries(const QString& folder);

// True when an entry of any kind directly in folder has a name that is not
// valid UTF-8 and that Qt reads as name: that text is then not that
// entry's alone. False when folder cannot be listed.
bool hasUndecodableEntryReadAs(const QString& folder, const QString& name);

} // namespace tessaloop
