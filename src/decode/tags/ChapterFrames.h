#pragma once

#include "decode/tags/Id3FrameHeader.h"

#include <taglib/id3v2framefactory.h>

namespace tessaloop::decode {

class TagStream;

// TagLib parses the frames inside a chapter (CHAP) or table of contents
// (CTOC) frame by recursion, one level of the stack for each level of
// nesting: a tag of half a megabyte can nest them deep enough to overflow
// the decoder's stack. The joined file never takes an input's chapters, so
// this factory keeps TagLib from ever parsing them: it hands them back as
// unknown frames, whose bytes are kept unread, and the frames beside them
// are read as always.
class ChapterlessFrameFactory : public TagLib::ID3v2::FrameFactory {
public:
    static ChapterlessFrameFactory* instance();

protected:
    bool updateFrame(Id3FrameHeader* header) const override;
};

// Whether an ID3v2 tag of the RIFF (WAV, bigEndian false) or AIFF (true)
// file in stream could hold a chapter frame. TagLib reads the tags of these
// containers with its own frame factory, which would parse them; a file for
// which this is true is read without tags. Looks at the bytes of every
// chunk that TagLib would read as ID3v2, walked as TagLib walks them, and
// errs on the side of true: "CHAP" in a title counts too. Leaves the
// stream where it found it, as TagLib starts from there.
bool riffId3MayHoldChapters(TagStream& stream, bool bigEndian);

} // namespace tessaloop::decode
