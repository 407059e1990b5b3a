#pragma once

#include "tools/InputTags.h"
#include "tools/JoinedInput.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tessaloop {

// One line that the decoder writes on its error output about the input in
// hand: its length ("length <sample frames>") as soon as it is open; its
// tags ("tag <name> <text>", "cover <MIME type> <base64> <description>");
// the loudness of all it has written so far ("loudness <LUFS, or none> <true
// peak, linear>"); then "ok <sample frames written>", or "fail <kind> <its
// own words>". An input that fails the check the decoder makes as soon as
// it is handed over is told at once, whichever input is in hand:
// "refused <its place, from 0> <kind> <its own words>".
struct DecoderReport {
    enum class Kind {
        Length,
        Tag,
        Cover,
        Loudness,
        Decoded,
        Missing,    // no such file (any more)
        Unreadable, // no permission, or another failure to open
        Folder,
        Special,    // a device, a pipe, a socket: not a regular file
        Empty,
        NoAudio,    // opened, but nothing in it decodes as audio
        Changed,    // the name led to another file when it was decoded than when it was checked
    };
    Kind kind = Kind::Decoded;
    qint64 sampleFrames = 0; // Length, Decoded
    QString tagName;         // Tag
    QString text;            // Tag: its text; a failure: the decoder's own words
    TagPicture picture;      // Cover
    JoinedLoudness loudness; // Loudness
    qsizetype refusedInput = -1; // a failure told ahead: the input's place, from 0

    // Decoded and the failures end what is said of an input.
    bool ends() const { return kind > Kind::Loudness; }
    bool failed() const { return ends() && kind != Kind::Decoded; }

    // One line, without its line end; nothing for a line that is no report.
    static std::optional<DecoderReport> parse(QByteArrayView line);

private:
    static std::optional<DecoderReport> failureReport(QByteArrayView kindAndWords);
    static std::optional<DecoderReport> refusalReport(QByteArrayView placeKindAndWords);
};

// The longest line the decoder writes: a cover of 16 MB in base64, with
// its description.
inline constexpr qsizetype longestDecoderReport = 16 * 1024 * 1024 / 3 * 4 + 64 * 1024;

// Adds a Tag or Cover report to the tags of the input in hand.
void addTag(InputTags& tags, const DecoderReport& report);

// Why the join failed at input, in plain words that name the file: what the
// user can do about it, and the decoder's own words after it in brackets.
QString failureReason(const DecoderReport& report, const QString& input);

} // namespace tessaloop
