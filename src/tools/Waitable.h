#pragma once

#include <QString>

#include <functional>

namespace tessaloop {

// How a run of the tools ended.
struct ToolResult {
    // What a program that could not start has for an exit code.
    static constexpr int noExitCode = -1;

    bool started = false;
    int exitCode = 0; // noExitCode when the program could not start
    bool crashed = false;     // killed, crashed or cancelled
    // The wait was cut short (cancelled, or the application quit) and every
    // process of the run was killed.
    bool interrupted = false;
    QString output;           // standard output
    QString errorOutput;      // error output, the probe's report; why a start failed
    QString failure;          // why the run failed, where the run itself knows

    bool succeeded() const { return started && !crashed && exitCode == 0 && failure.isEmpty(); }
    // Why the run did not succeed, in the program's own words where it gave
    // any: the last line of its error output.
    QString failureReason() const;
};

// The last non-empty line of a program's error output.
QString lastLine(const QString& errorOutput);
// The last line of it that contains text; empty when none does.
QString lastLineContaining(const QString& errorOutput, const QString& text);

// Something CommandRunner starts and waits for: one program, the chain of
// programs that joins the files, or work on a thread of its own.
class Waitable {
public:
    virtual ~Waitable() = default;

    // Starts the run; false when it could not start at all (result() says why).
    virtual bool start() = 0;
    virtual bool isRunning() const = 0;
    // Ends every process of the run at once; none is left when it returns.
    virtual void kill() = 0;
    virtual ToolResult result() = 0;

    // Called once the run has ended by itself.
    void setOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }

protected:
    void reportFinished()
    {
        if (m_onFinished)
            m_onFinished();
    }

private:
    std::function<void()> m_onFinished;
};

} // namespace tessaloop
