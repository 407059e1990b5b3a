#pragma once

#include "decode/tags/CompressedFrames.h"

#include <taglib/tiostream.h>

#include <set>
#include <string>
#include <vector>

namespace tessaloop::decode {

// Lets TagLib read one file that we opened, through its descriptor: TagLib
// would otherwise open the path itself, read-write where it may, which
// tells every watcher of the file that it was written. Nothing is ever
// written through this stream; a read never reaches past the file's end,
// whatever size a hostile tag claims. An ID3v2 tag that TagLib reads
// (wherever it finds one: in front of MPEG audio or FLAC, in a RIFF
// chunk) reads with its compressed frames beyond the allowance marked
// encrypted (patchesAgainstInflation), so that TagLib never inflates them.
class TagStream : public TagLib::IOStream {
public:
    // name is only what TagLib may show of the file.
    TagStream(int descriptor, long size, std::string name, InflationAllowance allowance);

    TagLib::FileName name() const override { return m_name.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position from) override;
    long tell() const override { return m_position; }
    long length() override { return m_size; }
    void truncate(long) override {}

private:
    struct BytePatch {
        long offset;
        char value;
    };

    TagLib::ByteVector readAt(long offset, unsigned long length) const;
    // The first time a read starts with an ID3v2 tag's header: how TagLib
    // is to see that tag.
    void examineTagAt(long offset, const TagLib::ByteVector& header);

    int m_descriptor;
    long m_size;
    std::string m_name;
    long m_position = 0;
    InflationAllowance m_allowance;
    std::set<long> m_examinedTags;
    std::vector<BytePatch> m_patches;
};

} // namespace tessaloop::decode
