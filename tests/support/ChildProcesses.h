#pragma once

#include <QList>
#include <QString>

namespace tessaloop::testing {

// A running process whose parent is this test, not yet ended (zombies,
// ended but not reaped, are left out).
struct ChildProcess {
    qint64 id = 0;
    QString name;
};

// This test's child processes, from /proc.
QList<ChildProcess> childProcesses();
// The child processes of the process parent, from /proc.
QList<ChildProcess> childProcessesOf(qint64 parent);

} // namespace tessaloop::testing
