#pragma once

#include "tools/Waitable.h"

#include <QProcess>

namespace tessaloop {

// One program with its arguments, started without a shell and without a
// console window; its output streams are kept.
class ToolProcess : public Waitable {
public:
    ToolProcess(const QString& program, const QStringList& arguments);
    ~ToolProcess() override;

    bool start() override;
    bool isRunning() const override;
    void kill() override;
    ToolResult result() override;

    // Sets process up as every tool process: no console window, and on
    // Linux it ends with the program.
    static void prepare(QProcess& process);
    // Starts process and waits, with events running, until it has started or
    // failed to; false when it could not be started.
    static bool startAndConfirm(QProcess& process, QIODevice::OpenMode mode = QIODevice::ReadOnly);
    // Kills process and reaps it.
    static void killNow(QProcess& process);

private:
    QProcess m_process;
    bool m_killed = false;
};

} // namespace tessaloop
