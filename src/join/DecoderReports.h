#pragma once

#include <QString>

#include <optional>

namespace tessaloop {

// What the decoder says of one input, one line each on its error output:
// "ok <sample frames written>" or "fail <kind> <its own words>".
struct DecoderReport {
    enum class Kind {
        Decoded,
        Missing,    // no such file (any more)
        Unreadable, // no permission, or another failure to open
        Folder,
        Special,    // a device, a pipe, a socket: not a regular file
        Empty,
        NoAudio,    // opened, but nothing in it decodes as audio
    };
    Kind kind = Kind::Decoded;
    qint64 sampleFrames = 0; // for Decoded
    QString detail;          // the decoder's own words for a failure

    // One report line, without its line end; nothing for a line that is no report.
    static std::optional<DecoderReport> parse(const QString& line);
};

// Why the join failed at input, in plain words that name the file: what the
// user can do about it, and the decoder's own words after it in brackets.
QString failureReason(const DecoderReport& report, const QString& input);

} // namespace tessaloop
