#pragma once

#include <QString>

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

} // namespace tessaloop
