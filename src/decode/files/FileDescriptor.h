#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tessaloop::decode {

// Owns one open file descriptor and closes it when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_descriptor(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    int release() { return std::exchange(m_descriptor, -1); }
    void reset(int descriptor = -1);

private:
    int m_descriptor = -1;
};

// Reads into bytes from offset without moving the file position; returns
// how many bytes were read: fewer at the end of the file or on an error,
// whose errno goes to error.
std::size_t readInto(int descriptor, std::int64_t offset, std::span<std::uint8_t> bytes, int* error = nullptr);

// Reads up to size bytes at offset, as readInto().
std::vector<std::uint8_t> readAt(int descriptor, std::int64_t offset, std::size_t size, int* error = nullptr);

} // namespace tessaloop::decode
