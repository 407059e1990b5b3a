#pragma once

#include <string>

namespace tessaloop::decode {

// FFmpeg's libraries say what went wrong through av_log, on standard error
// by default. Once captured, nothing of theirs reaches standard error; the
// last warning or error is kept (short), per thread, to name the cause of a
// failure.
void captureFfmpegLog();

// Forgets what was said to this thread about an earlier input.
void forgetFfmpegMessages();

// What best explains a failure: the libraries' last error message, else the
// text of the error code (when there is one), else their last warning.
std::string ffmpegFailureDetail(int errorCode = 0);

// The text of an AVERROR code.
std::string ffmpegErrorText(int errorCode);

} // namespace tessaloop::decode
