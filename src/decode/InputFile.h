#pragma once

#include "decode/FileDescriptor.h"
#include "decode/InputResult.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessaloop::decode {

// A regular, non-empty file opened for reading, or why it is not one.
struct OpenedInput {
    FileDescriptor file;
    std::int64_t size = 0;
    std::optional<Failure> failure;
};

// Opens the path itself, never through a library: a FIFO cannot block the
// open, and folders, devices, sockets and empty files are told apart.
OpenedInput openInput(const std::string& path);

} // namespace tessaloop::decode
