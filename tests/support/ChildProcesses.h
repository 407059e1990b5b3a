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

} // namespace tessaloop::testing
