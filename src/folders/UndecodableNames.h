#pragma once

#include <QList>
#include <QString>

namespace tessaloop {

// A folder entry whose name, bytes on this system, is not valid UTF-8 (a
// Latin-1 "Café" from an older system). Qt reads such a name with U+FFFD in
// place of what it cannot read, that text opens nothing, and Qt's listings
// leave the entry out.
struct UndecodableEntry {
    QString name; // as Qt reads it
    bool isFolder = false;
};

// The files and folders directly in folder (symbolic links followed) whose
// names do not come back as the same bytes once read as text; none on
// systems whose names are text (Windows), or when folder cannot be listed.
QList<UndecodableEntry> undecodableEntries(const QString& folder);

} // namespace tessaloop
