#include "decode/ffmpeg/FfmpegLog.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace tessaloop::decode {

namespace {

constexpr std::size_t messageLimit = 400;

struct LastMessage {
    std::mutex lock;
    std::string text;
    int level = AV_LOG_WARNING;
    bool complete = true;
};

// Each thread that decodes keeps its own: FFmpeg's libraries log on the
// thread that calls them (a decoder runs on one thread here).
LastMessage& lastMessage()
{
    thread_local LastMessage message;
    return message;
}

// A message may arrive in pieces; a piece that does not end its line is
// continued by the next one.
void keepMessage(void*, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_WARNING)
        return;
    std::array<char, messageLimit> piece{};
    std::vsnprintf(piece.data(), piece.size(), format, arguments);
    LastMessage& message = lastMessage();
    const std::lock_guard guard(message.lock);
    if (message.complete) {
        message.text.clear();
        message.level = level;
    }
    message.text.append(piece.data());
    if (message.text.size() > messageLimit)
        message.text.resize(messageLimit);
    message.complete = !message.text.empty() && message.text.back() == '\n';
}

} // namespace

void captureFfmpegLog()
{
    av_log_set_callback(keepMessage);
}

void forgetFfmpegMessages()
{
    LastMessage& message = lastMessage();
    const std::lock_guard guard(message.lock);
    message.text.clear();
    message.level = AV_LOG_WARNING;
    message.complete = true;
}

std::string ffmpegFailureDetail(int errorCode)
{
    LastMessage& message = lastMessage();
    const std::lock_guard guard(message.lock);
    if (message.level <= AV_LOG_ERROR && !message.text.empty())
        return message.text;
    if (errorCode < 0)
        return ffmpegErrorText(errorCode);
    return message.text;
}

std::string ffmpegErrorText(int errorCode)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(errorCode, text.data(), text.size());
    return text.data();
}

} // namespace tessaloop::decode
