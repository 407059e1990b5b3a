#include "ToolRunner.h"

#include <QProcess>

namespace tessaloop::testing {

ToolRun runProgram(const QString& program, const QStringList& arguments, const ToolLaunch& launch)
{
    QProcess tool;
    if (launch.childSetup)
        tool.setChildProcessModifier(launch.childSetup);
    tool.start(program, arguments);
    ToolRun run;
    if (!tool.waitForStarted(-1))
        return run;
    tool.write(launch.input);
    tool.closeWriteChannel();
    // Read as it comes, so that a tool that writes much never stalls on a
    // full pipe; the wait is only a pause, never a verdict.
    while (tool.state() != QProcess::NotRunning) {
        tool.waitForReadyRead(1000);
        run.output += tool.readAllStandardOutput();
    }
    run.output += tool.readAllStandardOutput();
    run.errors = tool.readAllStandardError();
    run.finished = tool.exitStatus() == QProcess::NormalExit;
    run.exitCode = tool.exitCode();
    return run;
}

std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input)
{
    ToolRun run = runProgram(program, arguments, {.input = input});
    if (!run.succeeded())
        return std::nullopt;
    return std::move(run.output);
}

} // namespace tessaloop::testing
