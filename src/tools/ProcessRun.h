#pragma once

#include "tools/ToolRun.h"

#include <QProcess>

namespace tessaloop {

// One program with its arguments, started without a shell and without a
// console window; its output streams are kept.
class ProcessRun : public ToolRun {
public:
    ProcessRun(const QString& program, const QStringList& arguments);
    ~ProcessRun() override;

    bool start() override;
    bool isRunning() const override;
    void kill() override;
    RunResult result() override;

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
