#pragma once

#include "common/ErrorReport.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace tessaloop {

class UserDialogs;

// Thrown by a step that fails; its description opens the ErrorReport.
class StepFailure : public std::runtime_error {
public:
    explicit StepFailure(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

[[noreturn]] inline void failStep(const QString& description)
{
    throw StepFailure(description);
}

// Runs a handler's numbered statements under the ErrorReport. The handler is
// ordinary C++; each statement that may fail is run through at() with its
// number: a failure shows the report with that number and the handler goes
// on with its next statement. An optional stop test is asked before every
// numbered statement; once it holds, the handler ends there.
//
//     Trap(dialogs, tag).run([&](Trap& trap) {
//         trap.at(100, [&] { ... });
//         if (trap.when(102, [&] { return list.isEmpty(); }))
//             return;
//         for (...) trap.at(104, [&] { ... });
//     });
//
// A statement that leaves the handler, or skips the statements after it,
// does so only when it ran: a failed one goes on with the next statement.
//
//         if (trap.at(106, [&] { ... }))
//             return;
//         trap.at(108, [&] { ... }); // also after a failed 106
class Trap {
public:
    Trap(UserDialogs& dialogs, TrapTag tag, std::function<bool()> stopRequested = {});

    void run(const std::function<void(Trap&)>& handler);

    // Runs one numbered statement; false when it failed (and was reported).
    bool at(int line, const std::function<void()>& statement);

    // A numbered condition. One that fails to be evaluated counts as true:
    // execution goes on with the next statement, the first of its branch.
    bool when(int line, const std::function<bool()>& condition);

    // A numbered statement that yields a value; empty when it failed.
    template <typename F>
    auto value(int line, F&& statement) -> std::optional<std::invoke_result_t<F>>
    {
        std::optional<std::invoke_result_t<F>> result;
        at(line, [&] { result = statement(); });
        return result;
    }

private:
    struct Stopped {};
    void report(const QString& description, int line);

    UserDialogs& m_dialogs;
    TrapTag m_tag;
    std::function<bool()> m_stopRequested;
};

// Where a step sends execution: on to the next listed step, to a numbered
// step (the "go to" of a handler's table), or out of the handler.
class Flow {
public:
    static Flow next() { return Flow(Kind::Next); }
    static Flow goTo(int line) { return Flow(Kind::GoTo, line); }
    static Flow end() { return Flow(Kind::End); }

    bool isNext() const { return m_kind == Kind::Next; }
    bool isEnd() const { return m_kind == Kind::End; }
    int target() const { return m_line; }

private:
    enum class Kind { Next, GoTo, End };
    explicit Flow(Kind kind, int line = 0) : m_kind(kind), m_line(line) {}
    Kind m_kind;
    int m_line;
};

struct Step {
    int line;
    std::function<Flow()> action;
};

// Convenience for steps that always fall through.
template <typename F>
Step step(int line, F&& action)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F>, Flow>)
        return {line, std::forward<F>(action)};
    else
        return {line, [a = std::forward<F>(action)]() mutable { a(); return Flow::next(); }};
}

// Runs a handler's numbered steps under the ErrorReport: a step that fails
// shows the report with its line number, and execution goes on with the next
// listed step. An optional stop test is asked before every step.
class TrappedSteps {
public:
    TrappedSteps(UserDialogs& dialogs, TrapTag tag);

    void run(const std::vector<Step>& steps, const std::function<bool()>& stopRequested = {});

private:
    void report(const QString& description, int line);

    UserDialogs& m_dialogs;
    TrapTag m_tag;
};

} // namespace tessaloop
