#pragma once

#include <QString>

namespace tessaloop {

// True when a folder name holds a character the walk will not follow:
// a control code (below 32 or 127-159) or "?".
bool hasUnsafeNameChars(const QString& name);

// True for a hidden name ("." first), which the scans leave out.
bool isHiddenName(const QString& name);

// True when the folder walk goes into a sub-folder of that name: one that
// is neither hidden nor holds a character it will not follow.
bool isWalkedFolderName(const QString& name);

// True when the folder text already ends with a path separator.
bool endsWithSeparator(const QString& folder);

// The folder text with exactly one trailing native separator added when it
// has none.
QString withTrailingSeparator(const QString& folder);

} // namespace tessaloop
