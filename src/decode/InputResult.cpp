#include "decode/InputResult.h"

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
    std::string line;
    for (const char character : text)
        line += isControl(static_cast<unsigned char>(character)) ? ' ' : character;
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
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
    std::string text(AV_BASE64_SIZE(bytes.size()), '\0');
    av_base64_encode(text.data(), int(text.size()), bytes.data(), int(bytes.size()));
    text.resize(text.size() - 1); // the terminating zero
    return text;
}

// The tags are bounded and free of control characters already.
std::string tagLines(const InputTags& tags)
{
    const std::pair<const char*, const std::string*> texts[] = {
        {"title", &tags.title}, {"artist", &tags.artist}, {"album", &tags.album},
        {"albumartist", &tags.albumArtist}, {"year", &tags.year}, {"genre", &tags.genre},
        {"composer", &tags.composer},
    };
    std::string lines;
    for (const auto& [name, text] : texts) {
        if (!text->empty())
            lines += std::string("tag ") + name + ' ' + *text + '\n';
    }
    if (tags.cover)
        lines += "cover " + tags.cover->mimeType + ' ' + base64Of(tags.cover->data) + ' ' + tags.cover->description
            + '\n';
    return lines;
}

// In the C locale's way of writing numbers, whatever the user's is.
std::string loudnessLine(const std::optional<Loudness>& loudness)
{
    if (!loudness)
        return {};
    std::array<char, 64> line{};
    if (loudness->integrated)
        std::snprintf(line.data(), line.size(), "loudness %.2f %.6f\n", *loudness->integrated, loudness->truePeak);
    else
        std::snprintf(line.data(), line.size(), "loudness none %.6f\n", loudness->truePeak);
    return line.data();
}

} // namespace

std::string_view failureKindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::missing:
        return "missing";
    case FailureKind::unreadable:
        return "unreadable";
    case FailureKind::folder:
        return "folder";
    case FailureKind::special:
        return "special";
    case FailureKind::empty:
        return "empty";
    case FailureKind::changed:
        return "changed";
    case FailureKind::noAudio:
        break;
    }
    return "noaudio";
}

namespace {

std::string failureWords(const Failure& failure)
{
    return std::string(failureKindName(failure.kind)) + ' ' + oneLine(failure.detail) + '\n';
}

} // namespace

std::string reportLines(const InputResult& result)
{
    if (result.failure)
        return "fail " + failureWords(*result.failure);
    return tagLines(result.tags) + loudnessLine(result.loudnessSoFar) + "ok " + std::to_string(result.frames)
        + '\n';
}

std::string lengthLine(std::int64_t frames)
{
    return "length " + std::to_string(frames) + '\n';
}

std::string refusalLine(std::size_t index, const Failure& failure)
{
    return "refused " + std::to_string(index) + ' ' + failureWords(failure);
}

} // namespace tessaloop::decode
