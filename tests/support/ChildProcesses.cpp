/*
 * Finds a process's children by reading the stat line of every directory under /proc and keeping
 * those whose parent id matches; childProcesses() asks this for the test's own process id.
 */
#include "ChildProcesses.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace tessaloop::testing {

// /proc/<id>/stat: "<id> (<name>) <state> <parent id> ...", the name may
// hold spaces and parentheses.
QList<ChildProcess> childProcesses()
{
    return childProcessesOf(::getpid());
}

QList<ChildProcess> childProcessesOf(qint64 parent)
{
    QList<ChildProcess> children;
    const QString ownId = QString::number(parent);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLocal8Bit(stat.readAll());
        const qsizetype nameStart = line.indexOf(QLatin1Char('('));
        // The name runs from the first '(' to the last ')', so a name that holds parentheses or
        // spaces is still taken whole.
        const qsizetype nameEnd = line.lastIndexOf(QLatin1Char(')'));
        if (nameStart < 0 || nameEnd < nameStart)
            continue;
        // The fields after the name begin two characters past ')': "123 (a b) S 45 ..." gives
        // {"S", "45", ...}, the state and then the parent id.
        const QStringList after = line.mid(nameEnd + 2).split(QLatin1Char(' '));
        // Entries in state "Z" are skipped, so processes that have ended but not been reaped are
        // left out.
        if (after.size() > 1 && after.at(1) == ownId && after.at(0) != QStringLiteral("Z"))
            children.append({entry.toLongLong(), line.mid(nameStart + 1, nameEnd - nameStart - 1)});
    }
    return children;
}

} // namespace tessaloop::testing
