/*
 * Tells a playlist by its ending, looking past any query parts.
 */
#include "join/PlaylistName.h"

namespace tessaloop {

bool isPlaylistName(const QString& path)
{
    QString name = path.toLower();
    while (!name.endsWith(QLatin1String(".m3u")) && !name.endsWith(QLatin1String(".m3u8"))
           && !name.endsWith(QLatin1String(".pls"))) {
        const qsizetype query = name.lastIndexOf(QLatin1Char('?'));
        if (query < 0)
            return false;
        // Each pass cuts at the last "?": "a.m3u?x?y" becomes "a.m3u?x", then "a.m3u", which ends
        // the loop true.
        name.truncate(query);
    }
    return true;
}

} // namespace tessaloop
