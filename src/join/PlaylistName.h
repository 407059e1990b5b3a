#pragma once

#include <QString>

namespace tessaloop {

// True for a playlist's name (".m3u", ".m3u8" or ".pls" in any letter case,
// also before a trailing "?..."): a list of other files or web addresses,
// not audio, and never opened by a join.
bool isPlaylistName(const QString& path);

} // namespace tessaloop
