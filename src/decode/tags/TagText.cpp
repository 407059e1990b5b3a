/*
 * Cleans a tag text in one pass: each control run becomes a single pending blank and bytes copy
 * until just past the limit. The end is then cut at a character boundary and the blanks at either
 * end are trimmed.
 */
#include "decode/tags/TagText.h"

#include <algorithm>

namespace tessaloop::decode {

namespace {

bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

// The length of the control character at the start of text (C1 controls
// are two bytes in UTF-8), or 0 when it starts with something else.
std::size_t controlLength(std::string_view text)
{
    // Only called with non-empty text; the loop condition in boundedTagText ensures it.
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x20 || first == 0x7f)
        return 1;
    // C1 controls, U+0080 to U+009F, are 0xC2 followed by 0x80 to 0x9F.
    if (first == 0xc2 && text.size() > 1 && static_cast<unsigned char>(text[1]) <= 0x9f
        && isContinuationByte(static_cast<unsigned char>(text[1])))
        return 2;
    return 0;
}

} // namespace

std::string boundedTagText(std::string_view utf8)
{
    std::string text;
    text.reserve(std::min(utf8.size(), longestTagText + 4));
    bool blankPending = false;
    while (!utf8.empty() && text.size() <= longestTagText) {
        if (const std::size_t length = controlLength(utf8); length > 0) {
            blankPending = true;
            utf8.remove_prefix(length);
            continue;
        }
        if (blankPending && !text.empty())
            text += ' ';
        blankPending = false;
        text += utf8.front();
        utf8.remove_prefix(1);
    }
    if (text.size() > longestTagText) {
        std::size_t cut = longestTagText;
        // 1023 ASCII bytes followed by é (C3 A9) end the loop at 1025 bytes; text[1024] is A9, so
        // cut falls to 1023 and the whole é goes.
        while (cut > 0 && isContinuationByte(static_cast<unsigned char>(text[cut])))
            --cut;
        text.resize(cut);
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace tessaloop::decode
