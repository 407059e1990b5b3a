#include "tools/ToolProcess.h"

#include <QEventLoop>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tessaloop {

namespace {

// Runs in the child between fork and exec. The tool is killed as soon as the
// program ends, however it ends (closed, killed, its display lost), so no
// sox or ffmpeg goes on writing as an orphan. A program that ended before
// this ran has already left the child to another parent: end at once.
void endWithProgram(pid_t program)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != program)
        ::_exit(127);
}

// The program may ignore a broken pipe (a terminal's reader gone); a tool
// in a chain of pipes ends on one as it normally does.
void restoreBrokenPipeDefault()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace

ToolProcess::ToolProcess(const QString& program, const QStringList& arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    prepare(m_process);
    QObject::connect(&m_process, &QProcess::finished, [this] { reportFinished(); });
}

ToolProcess::~ToolProcess()
{
    if (isRunning())
        killNow(m_process);
}

void ToolProcess::prepare(QProcess& process)
{
    process.setChildProcessModifier([program = ::getpid()] {
        endWithProgram(program);
        restoreBrokenPipeDefault();
    });
}

bool ToolProcess::startAndConfirm(QProcess& process, QIODevice::OpenMode mode)
{
    process.start(mode);
    if (process.state() == QProcess::Starting) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::started, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return !(process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart);
}

void ToolProcess::killNow(QProcess& process)
{
    process.kill();
    process.waitForFinished(1000);
}

bool ToolProcess::start()
{
    return startAndConfirm(m_process);
}

bool ToolProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

void ToolProcess::kill()
{
    m_killed = true;
    killNow(m_process);
}

ToolResult ToolProcess::result()
{
    ToolResult result;
    if (m_process.error() == QProcess::FailedToStart) {
        result.exitCode = ToolResult::noExitCode;
        result.errorOutput = m_process.errorString();
        return result;
    }
    result.started = true;
    result.exitCode = m_process.exitCode();
    result.crashed = m_process.exitStatus() == QProcess::CrashExit || m_killed;
    result.output = QString::fromLocal8Bit(m_process.readAllStandardOutput());
    result.errorOutput = QString::fromLocal8Bit(m_process.readAllStandardError());
    return result;
}

} // namespace tessaloop
