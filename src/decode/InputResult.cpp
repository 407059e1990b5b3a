#include "decode/InputResult.h"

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
    case FailureKind::noAudio:
        break;
    }
    return "noaudio";
}

std::string reportLine(const InputResult& result)
{
    if (!result.failure)
        return "ok " + std::to_string(result.frames) + '\n';
    return "fail " + std::string(failureKindName(result.failure->kind)) + ' ' + oneLine(result.failure->detail)
        + '\n';
}

} // namespace tessaloop::decode
