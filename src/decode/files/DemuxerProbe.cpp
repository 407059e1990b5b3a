/*
 * Runs FFmpeg's own probe over a FileReader view of the range, and keeps the demuxer's name only
 * when av_match_list finds it in the comma-separated audioContainerFormats list.
 */
#include "decode/files/DemuxerProbe.h"

#include "formats/AudioContainers.h"
#include "decode/files/FileReader.h"

extern "C" {
#include <libavutil/avstring.h>
}

namespace tessaloop::decode {

std::optional<std::string> probedDemuxer(int descriptor, ByteRange bytes)
{
    FileReader reader(descriptor, bytes);
    const AVInputFormat* format = nullptr;
    if (av_probe_input_buffer2(reader.context(), &format, nullptr, nullptr, 0, 0) < 0 || !format)
        return std::nullopt;
    if (av_match_list(format->name, audioContainerFormats, ',') <= 0)
        return std::nullopt;
    return std::string(format->name);
}

} // namespace tessaloop::decode
