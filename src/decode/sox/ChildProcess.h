#pragma once

#include "decode/files/FileDescriptor.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tessaloop::decode {

// A program run with an argument list (never a shell), its standard input,
// output and error on pipes of ours. A child still running when this goes
// is killed and reaped.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] (searched on PATH unless it has a slash); returns
    // 0 or the errno of what failed.
    int start(const std::vector<std::string>& arguments);

    FileDescriptor& input() { return m_input; }
    FileDescriptor& output() { return m_output; }
    FileDescriptor& errors() { return m_errors; }

    // Waits for the child to end and returns its wait status (-1, which is
    // no normal exit, when there is no child to wait for).
    int wait();

private:
    pid_t m_pid = -1;
    FileDescriptor m_input;
    FileDescriptor m_output;
    FileDescriptor m_errors;
};

} // namespace tessaloop::decode
