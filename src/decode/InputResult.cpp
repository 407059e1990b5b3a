/*
 * Turns an input's outcome into the text lines of the report. Each line is a report word, a space
 * and the rest, ended by a line feed. A failure becomes a single fail or refused line whose detail
 * is flattened to one bounded line. A success lists tag and cover lines, then a loudness line when
 * one is known, then an ok line with the frame count.
 */
#include "decode/InputResult.h"

#include "formats/DecoderReportWords.h"

extern "C" {
#include <libavutil/base64.h>
}

#include <array>
#include <cstdio>
#include <utility>

namespace tessaloop::decode {

namespace {

constexpr std::size_t detailLimit = 300;

bool isControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7f;
}

bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

std::string oneLine(std::string_view text)
{
    // Control characters become spaces, so a detail from a library or the system cannot break the
    // one-line format. Trimming follows, and text that is all spaces gives an empty string.
    std::string line;
    for (const char character : text)
        line += isControl(static_cast<unsigned char>(character)) ? ' ' : character;
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    // Above 300 bytes, the cut steps back while it sits on a UTF-8 continuation byte. For example,
    // if byte 300 continues a character that began at 298, the line keeps 298 bytes.
    if (line.size() > detailLimit) {
        std::size_t cut = detailLimit;
        // Never cut a UTF-8 character in two.
        while (cut > 0 && isContinuationByte(static_cast<unsigned char>(line[cut])))
            --cut;
        line.resize(cut);
    }
    return line;
}

std::string base64Of(const std::vector<std::uint8_t>& bytes)
{
    // AV_BASE64_SIZE includes the terminating zero that av_base64_encode writes, hence the byte
    // dropped afterwards.
    std::string text(AV_BASE64_SIZE(bytes.size()), '\0');
    av_base64_encode(text.data(), int(text.size()), bytes.data(), int(bytes.size()));
    text.resize(text.size() - 1); // the terminating zero
    return text;
}

std::string lineOf(std::string_view word, std::string_view rest)
{
    return std::string(word) + ' ' + std::string(rest) + '\n';
}

// The tags are bounded and free of control characters already.
std::string tagLines(const FileTags& tags)
{
    std::string lines;
    for (const auto& [field, name] : tagFieldNames) {
        if (const std::string& text = tagText(tags, field); !text.empty())
            lines += lineOf(reportWord::tag, std::string(name) + ' ' + text);
    }
    if (tags.cover)
        lines += lineOf(reportWord::cover,
                        tags.cover->mimeType + ' ' + base64Of(tags.cover->data) + ' ' + tags.cover->description);
    return lines;
}

// In the C locale's way of writing numbers, whatever the user's is.
std::string decimal(double value, int places)
{
    std::array<char, 64> text{};
    // The value is written with the given number of places after the point.
    std::snprintf(text.data(), text.size(), "%.*f", places, value);
    return text.data();
}

std::string loudnessLine(const std::optional<Loudness>& loudness)
{
    if (!loudness)
        return {};
    // Silence has no integrated value and is written as the no-loudness word. The true peak is
    // always written, with six places.
    const std::string integrated =
        loudness->integrated ? decimal(*loudness->integrated, 2) : std::string(reportWord::noLoudness);
    return lineOf(reportWord::loudness, integrated + ' ' + decimal(loudness->truePeak, 6));
}

} // namespace

std::string_view failureKindName(FailureKind kind)
{
    // Every kind except noAudio has its own word. noAudio falls through to the final return, which
    // also covers any value outside the enum.
    switch (kind) {
    case FailureKind::missing:
        return failureWord::missing;
    case FailureKind::unreadable:
        return failureWord::unreadable;
    case FailureKind::folder:
        return failureWord::folder;
    case FailureKind::special:
        return failureWord::special;
    case FailureKind::empty:
        return failureWord::empty;
    case FailureKind::changed:
        return failureWord::changed;
    case FailureKind::noAudio:
        break;
    }
    return failureWord::noAudio;
}

namespace {

std::string failureWords(const Failure& failure)
{
    return std::string(failureKindName(failure.kind)) + ' ' + oneLine(failure.detail);
}

} // namespace

std::string reportLines(const InputResult& result)
{
    if (result.failure)
        return lineOf(reportWord::fail, failureWords(*result.failure));
    // A success's lines come in a fixed order: tags, then loudness when present, then ok with the
    // frames written.
    return tagLines(result.tags) + loudnessLine(result.loudnessSoFar)
        + lineOf(reportWord::ok, std::to_string(result.frames));
}

std::string lengthLine(std::int64_t frames)
{
    return lineOf(reportWord::length, std::to_string(frames));
}

std::string refusalLine(std::size_t index, const Failure& failure)
{
    // The index lets the reader match this early refusal to the input's later fail line.
    return lineOf(reportWord::refused, std::to_string(index) + ' ' + failureWords(failure));
}

} // namespace tessaloop::decode
