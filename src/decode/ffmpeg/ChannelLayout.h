#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace tessaloop::decode {

// Owns an AVChannelLayout (a custom one carries an allocated channel map).
class ChannelLayout {
public:
    ChannelLayout() = default;
    ~ChannelLayout() { av_channel_layout_uninit(&m_layout); }
    ChannelLayout(const ChannelLayout&) = delete;
    ChannelLayout& operator=(const ChannelLayout&) = delete;

    // Takes a copy; a layout that names no channels (only a count) becomes
    // FFmpeg's default layout for that count. Returns 0 or an AVERROR code.
    int assign(const AVChannelLayout& layout);
    const AVChannelLayout& get() const { return m_layout; }
    bool operator==(const AVChannelLayout& other) const { return av_channel_layout_compare(&m_layout, &other) == 0; }

private:
    AVChannelLayout m_layout{};
};

} // namespace tessaloop::decode
