#pragma once

#include "decode/files/FileDescriptor.h"
#include "decode/InputResult.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessaloop::decode {

// Which file a name led to: the same name may lead to another file later.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

// A regular, non-empty file opened for reading, or why it is not one.
struct OpenedInput {
    FileDescriptor file;
    std::int64_t size = 0;
    FileIdentity identity;
    std::optional<Failure> failure;
};

// Opens the path itself, never through a library: a FIFO cannot block the
// open, and folders, devices, sockets and empty files are told apart.
OpenedInput openInput(const std::string& path);

// Opens the path again, for a file that was opened and checked before: it
// fails as changed when the name now leads to another file.
OpenedInput reopenInput(const std::string& path, const FileIdentity& checked);

} // namespace tessaloop::decode
