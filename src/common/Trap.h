#pragma once

#include "common/ErrorReport.h"
#include "common/Steps.h"

#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

namespace tessaloop {

class UserDialogs;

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

} // namespace tessaloop
