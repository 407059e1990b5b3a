/*
 * Builds the six-row tool table once, on the first call, and returns it by reference; ffmpeg's
 * equal check and write numbers make stage() check and write it in one statement.
 */
#include "tools/ToolSet.h"

namespace tessaloop {

const std::vector<ToolRow>& toolSet()
{
    // Lines: load, check, write, remove.
    static const std::vector<ToolRow> rows{
        {QStringLiteral("sox"), true, QStringLiteral("the Debian packages sox and libsox-fmt-mp3"),
         110, 112, 114, 184},
        {QStringLiteral("libmad.so.0"), false, {}, 116, 118, 120, 186},
        {QStringLiteral("libmp3lame.so.0"), false, {}, 122, 124, 126, 188},
        {QStringLiteral("libpthread.so.0"), false, {}, 128, 130, 132, 190},
        {QStringLiteral("libz.so.1"), false, {}, 134, 136, 138, 192},
        {QStringLiteral("ffmpeg"), true, QStringLiteral("the Debian package ffmpeg"), 140, 142, 142, 194},
    };
    // The static table lives for the whole program, so soxRow() and ffmpegRow() can return
    // references into it.
    return rows;
}

} // namespace tessaloop
