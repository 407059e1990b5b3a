#pragma once

#include <taglib/tiostream.h>

#include <string>

namespace tessaloop::decode {

// Lets TagLib read one file that we opened, through its descriptor: TagLib
// would otherwise open the path itself, read-write where it may, which
// tells every watcher of the file that it was written. Nothing is ever
// written through this stream; a read never reaches past the file's end,
// whatever size a hostile tag claims.
class TagStream : public TagLib::IOStream {
public:
    // name is only what TagLib may show of the file.
    TagStream(int descriptor, long size, std::string name);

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
    int m_descriptor;
    long m_size;
    std::string m_name;
    long m_position = 0;
};

} // namespace tessaloop::decode
