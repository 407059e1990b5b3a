#pragma once

namespace tessaloop {

// The demuxers an input may be read with, for FFmpeg's "format_whitelist":
// audio containers only. A playlist (hls, concat), a script or an image
// sequence inside a file would have FFmpeg open the other files it names,
// whatever the file's own name. The decoder and the bitrate probe read the
// same formats.
inline constexpr const char* audioContainerFormats =
    "mp3,wav,w64,flac,ogg,mov,aac,ac3,eac3,aiff,matroska,asf,ape,wv,tta,caf,au,dts,mpc,mpc8,amr";

} // namespace tessaloop
