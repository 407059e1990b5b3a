#pragma once

#include <array>
#include <string_view>

namespace tessaloop {

// The words of the lines that the decoder (tessaloop-decode) writes on its
// error output about each input, and that the join reads back. The decoder
// writes them and the join parses them with these very words, so the two
// sides cannot come to spell a line differently. How each line is laid out
// is told where it is written (decode/InputResult.h) and where it is read
// (tools/DecoderReports.h).
namespace reportWord {
inline constexpr std::string_view length = "length";
inline constexpr std::string_view tag = "tag";
inline constexpr std::string_view cover = "cover";
inline constexpr std::string_view loudness = "loudness";
inline constexpr std::string_view noLoudness = "none"; // silence: nothing rose above the gate
inline constexpr std::string_view ok = "ok";
inline constexpr std::string_view fail = "fail";
inline constexpr std::string_view refused = "refused";
} // namespace reportWord

// Why an input gave no audio, as its "fail" and "refused" lines name it.
namespace failureWord {
inline constexpr std::string_view missing = "missing";
inline constexpr std::string_view unreadable = "unreadable";
inline constexpr std::string_view folder = "folder";
inline constexpr std::string_view special = "special";
inline constexpr std::string_view empty = "empty";
inline constexpr std::string_view noAudio = "noaudio";
inline constexpr std::string_view changed = "changed";
} // namespace failureWord

// The texts of an input's tags that the joined file can take over.
enum class TagField { title, artist, album, albumArtist, year, genre, composer };

struct TagFieldName {
    TagField field;
    std::string_view name; // in its "tag <name> <text>" line
};

// In the order the decoder reports them.
inline constexpr std::array tagFieldNames = {
    TagFieldName{TagField::title, "title"},
    TagFieldName{TagField::artist, "artist"},
    TagFieldName{TagField::album, "album"},
    TagFieldName{TagField::albumArtist, "albumartist"},
    TagFieldName{TagField::year, "year"},
    TagFieldName{TagField::genre, "genre"},
    TagFieldName{TagField::composer, "composer"},
};

// The text of field in tags. Both sides keep an input's tag texts in a
// struct with a member of each of these names, in their own kind of text
// (std::string in the decoder, QString in the join); this is the one place
// that ties a field to its member.
template <typename Tags>
constexpr auto& tagText(Tags& tags, TagField field)
{
    switch (field) {
    case TagField::title:
        return tags.title;
    case TagField::artist:
        return tags.artist;
    case TagField::album:
        return tags.album;
    case TagField::albumArtist:
        return tags.albumArtist;
    case TagField::year:
        return tags.year;
    case TagField::genre:
        return tags.genre;
    case TagField::composer:
        break;
    }
    return tags.composer;
}

} // namespace tessaloop
