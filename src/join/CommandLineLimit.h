#pragma once

#include <QString>
#include <QStringList>

namespace tessaloop {

// The system caps the size of one program start: on POSIX the arguments and
// the environment together (ARG_MAX, and on Linux 128 KiB for any single
// argument), on Windows 32767 characters of command line. A list of
// thousands of long paths can pass it, and the start then fails with no
// word of why.
class CommandLineLimit {
public:
    // The room the system gives one start, in bytes (characters on Windows).
    static qsizetype systemLimit();
    // What starting program with arguments in the current environment takes
    // of that room.
    static qsizetype sizeOf(const QString& program, const QStringList& arguments);
    // The longest single argument the system takes; 0 when it sets none.
    static qsizetype singleArgumentLimit();

    // Empty when the start fits; otherwise a message that says why not.
    static QString check(const QString& program, const QStringList& arguments);
};

} // namespace tessaloop
