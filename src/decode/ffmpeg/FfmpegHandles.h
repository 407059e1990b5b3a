/*
 * Gives each FFmpeg object used in decoding a unique_ptr type whose deleter calls that library's
 * own release function, so that every early return frees it. The release functions take a pointer
 * to the pointer and null it, so each deleter passes the address of its own copy of the parameter.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <memory>

namespace tessaloop::decode {

struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
// The context's buffer may have been replaced by libavformat, so the one it
// holds at the end is the one to free.
struct IoContextFreer {
    void operator()(AVIOContext* context) const
    {
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
struct BufferFreer {
    // For buffers from av_malloc, such as the one FileReader holds until avio_alloc_context takes
    // it.
    void operator()(void* buffer) const { av_free(buffer); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextFreer>;
using BufferPtr = std::unique_ptr<unsigned char, BufferFreer>;

} // namespace tessaloop::decode
