/*
 * Copies a channel layout into owned storage, turning a count-only layout into FFmpeg's default
 * for that count.
 */
#include "decode/ffmpeg/ChannelLayout.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tessaloop::decode {

int ChannelLayout::assign(const AVChannelLayout& layout)
{
    if (layout.nb_channels <= 0)
        return AVERROR_INVALIDDATA;
    if (layout.order != AV_CHANNEL_ORDER_UNSPEC)
        return av_channel_layout_copy(&m_layout, &layout);
    // Frees any custom map held before.
    av_channel_layout_uninit(&m_layout);
    av_channel_layout_default(&m_layout, layout.nb_channels);
    return 0;
}

} // namespace tessaloop::decode
