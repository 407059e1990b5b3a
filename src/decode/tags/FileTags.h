#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaloop::decode {

// A picture that a file's tags hold, of a known image format, at most
// coverLimit bytes, as the decoder reads it (the join's TagPicture is
// what it makes of the "cover" line).
struct FilePicture {
    static constexpr std::size_t coverLimit = 16 * 1024 * 1024;

    std::string mimeType; // from the picture's own bytes, never from the tag
    std::vector<std::uint8_t> data;
    std::string description;
};

// What the joined file can take over from the tags of one file, as the
// decoder reads them from the file itself, each text bounded
// (boundedTagText). The decoder writes them in its report lines; the join
// reads them back into its own InputTags (finish/InputTags.h). The texts
// are the fields of formats/DecoderReportWords.h, by the same names.
struct FileTags {
    std::string title = {};
    std::string artist = {};
    std::string album = {};
    std::string albumArtist = {};
    std::string year = {}; // the first four digits in a row of the date
    std::string genre = {};
    std::string composer = {};
    std::optional<FilePicture> cover = {}; // the front cover, or else the first picture
};

// How a file keeps its tags, as its container tells.
enum class TagLayout {
    none,
    mpeg, // ID3v2, APEv2, ID3v1
    flac,
    oggVorbis,
    oggOpus,
    oggFlac,
    oggSpeex,
    mp4,
    asf,
    wav,
    aiff,
    ape,
    wavPack,
    musepack,
    trueAudio,
};

enum class PictureWanted { no, yes };

// Reads the tags of an open file with TagLib, read-only through the
// descriptor; name is the file's path, for TagLib's messages. A file whose
// tags cannot be read, or are too large to read, has none; a compressed
// ID3v2 frame beyond inflationAllowance(picture) is left out
// (CompressedFrames.h).
FileTags readFileTags(int descriptor, std::int64_t size, const std::string& name, TagLayout layout,
                      PictureWanted picture);

} // namespace tessaloop::decode
