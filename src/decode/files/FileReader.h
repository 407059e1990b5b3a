#pragma once

#include "decode/ffmpeg/FfmpegHandles.h"
#include "decode/files/FileRegions.h"

#include <cstdint>

namespace tessaloop::decode {

// Lets libavformat read one file that we opened, through read and seek
// callbacks on its descriptor: no path, protocol or URL is ever involved.
// It sees only the bytes of a range, as if they were the whole file.
class FileReader {
public:
    FileReader(int descriptor, ByteRange bytes);
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    AVIOContext* context() const { return m_context.get(); }
    // The errno of a read that failed (not the end of the file), else 0.
    int readError() const { return m_readError; }

private:
    static int read(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    int m_descriptor;
    ByteRange m_bytes;
    std::int64_t m_position = 0; // within the range
    int m_readError = 0;
    IoContextPtr m_context;
};

} // namespace tessaloop::decode
