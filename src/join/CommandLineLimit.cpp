#include "join/CommandLineLimit.h"

#include <QFile>
#include <QProcessEnvironment>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tessaloop {

namespace {

#ifdef Q_OS_WIN
constexpr qsizetype windowsCommandLineLimit = 32767;

// Each argument is quoted and separated by a blank; quotes inside it are
// escaped, so a little more is counted than most lines need.
qsizetype entrySize(const QString& text)
{
    return text.size() + text.count(QLatin1Char('"')) + 3;
}
#else
// Each string is copied with its terminating zero and listed by a pointer.
qsizetype entrySize(const QString& text)
{
    return QFile::encodeName(text).size() + 1 + qsizetype(sizeof(char*));
}
#endif

// Kept free for what the system adds on its own (the program's own path,
// auxiliary vectors), as xargs does.
constexpr qsizetype headroom = 4096;

} // namespace

qsizetype CommandLineLimit::systemLimit()
{
#ifdef Q_OS_WIN
    return windowsCommandLineLimit;
#else
    const long limit = sysconf(_SC_ARG_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(4096);
#endif
}

qsizetype CommandLineLimit::singleArgumentLimit()
{
#ifdef Q_OS_LINUX
    return 32 * 4096; // MAX_ARG_STRLEN
#else
    return 0;
#endif
}

qsizetype CommandLineLimit::sizeOf(const QString& program, const QStringList& arguments)
{
    qsizetype size = entrySize(program) + headroom;
    for (const QString& argument : arguments)
        size += entrySize(argument);
#ifndef Q_OS_WIN
    const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    for (const QString& variable : environment)
        size += entrySize(variable);
#endif
    return size;
}

QString CommandLineLimit::check(const QString& program, const QStringList& arguments)
{
    const qsizetype single = singleArgumentLimit();
    if (single > 0) {
        const auto longest = std::max_element(
            arguments.begin(), arguments.end(),
            [](const QString& a, const QString& b) {
                return QFile::encodeName(a).size() < QFile::encodeName(b).size();
            });
        if (longest != arguments.end() && QFile::encodeName(*longest).size() >= single)
            return QStringLiteral("A file name in the list is longer than this system lets a "
                                  "program receive (%1 bytes).")
                .arg(single);
    }
    const qsizetype size = sizeOf(program, arguments);
    const qsizetype limit = systemLimit();
    if (size <= limit)
        return {};
    return QStringLiteral("The list is too long to join in one run: its file names take %1 bytes "
                          "and this system allows %2. Please join fewer or shorter-named files "
                          "at a time.")
        .arg(size)
        .arg(limit);
}

} // namespace tessaloop
