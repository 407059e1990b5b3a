/*
 * Runs a program through posix_spawnp with its standard input, output and error duplicated from
 * three close-on-exec pipes. Of those pipes this object keeps only the input's write end and the
 * output's and errors' read ends. SpawnActions and SpawnAttributes each hold the first failing
 * setup call's error, which start returns before spawning. wait reaps the child once, and the
 * destructor kills any child still running and reaps it.
 */
#include "decode/sox/ChildProcess.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessaloop::decode {

namespace {

struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
};

int openPipe(Pipe& pipe)
{
    std::array<int, 2> ends{};
    // O_CLOEXEC keeps every end out of the child except the three that dup2 puts on its standard
    // streams, which lose the flag.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return errno;
    pipe.readEnd.reset(ends[0]);
    pipe.writeEnd.reset(ends[1]);
    return 0;
}

// The child's standard streams are the pipes' far ends; every other
// descriptor of ours is close-on-exec.
class SpawnActions {
public:
    SpawnActions() { m_error = posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    void connect(const FileDescriptor& end, int standardStream)
    {
        // After a failure the remaining actions are skipped, so error() is the first failure.
        if (m_error == 0)
            m_error = posix_spawn_file_actions_adddup2(&m_actions, end.get(), standardStream);
    }
    int error() const { return m_error; }
    const posix_spawn_file_actions_t* get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    int m_error = 0;
};

// Ignoring SIGPIPE is ours; the child gets the default back, and no signal
// blocked.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        // SIGPIPE alone is reset to its default in the child.
        sigset_t defaults;
        sigset_t none;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigemptyset(&none);
        m_error = posix_spawnattr_init(&m_attributes);
        if (m_error == 0)
            m_error = posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        if (m_error == 0)
            m_error = posix_spawnattr_setsigmask(&m_attributes, &none);
        if (m_error == 0)
            m_error = posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    int error() const { return m_error; }
    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
    int m_error = 0;
};

} // namespace

ChildProcess::~ChildProcess()
{
    // SIGKILL cannot be caught, so the wait that follows reaps the child.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

int ChildProcess::start(const std::vector<std::string>& arguments)
{
    Pipe input;
    Pipe output;
    Pipe errors;
    for (Pipe* pipe : {&input, &output, &errors}) {
        if (const int error = openPipe(*pipe); error != 0)
            return error;
    }
    SpawnActions actions;
    actions.connect(input.readEnd, STDIN_FILENO);
    actions.connect(output.writeEnd, STDOUT_FILENO);
    actions.connect(errors.writeEnd, STDERR_FILENO);
    const SpawnAttributes attributes;
    if (actions.error() != 0 || attributes.error() != 0)
        return actions.error() != 0 ? actions.error() : attributes.error();
    std::vector<char*> argv;
    // The pointers point into arguments, which must outlive the spawn.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // environ passes our environment to the child unchanged.
    if (const int error = posix_spawnp(&m_pid, argv[0], actions.get(), attributes.get(), argv.data(), environ);
        error != 0) {
        // A failed spawn leaves no pid for the destructor or wait to act on.
        m_pid = -1;
        return error;
    }
    m_input = std::move(input.writeEnd);
    m_output = std::move(output.readEnd);
    m_errors = std::move(errors.readEnd);
    return 0;
}

int ChildProcess::wait()
{
    int status = -1;
    // Retried when a signal interrupts; any other error gives -1.
    while (m_pid > 0 && ::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR) {
            status = -1;
            break;
        }
    }
    // Cleared either way, so the child is reaped at most once.
    m_pid = -1;
    return status;
}

} // namespace tessaloop::decode
