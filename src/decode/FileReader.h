#pragma once

#include "decode/FfmpegHandles.h"

#include <cstdint>

namespace tessaloop::decode {

// Lets libavformat read one file that we opened, through read and seek
// callbacks on its descriptor: no path, protocol or URL is ever involved.
class FileReader {
public:
    explicit FileReader(int descriptor);
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    AVIOContext* context() const { return m_context.get(); }
    // The errno of a read that failed (not the end of the file), else 0.
    int readError() const { return m_readError; }

private:
    static int read(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    int m_descriptor;
    int m_readError = 0;
    IoContextPtr m_context;
};

} // namespace tessaloop::decode
