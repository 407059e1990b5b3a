/*
 * Runs handler code under the error report in two ways: Trap, whose handler passes each numbered
 * statement through at(), and TrappedSteps, which walks a listed sequence of numbered steps, each
 * returning a Flow that says go on, end, or go to another listed line. Either way, a failed
 * statement shows a warning naming its line and execution continues with what follows it.
 */
#include "common/Steps.h"

#include "common/UserDialogs.h"

#include <algorithm>

namespace tessaloop {

Trap::Trap(UserDialogs& dialogs, TrapTag tag, std::function<bool()> stopRequested)
    : m_dialogs(dialogs), m_tag(std::move(tag)), m_stopRequested(std::move(stopRequested))
{
}

void Trap::run(const std::function<void(Trap&)>& handler)
{
    try {
        handler(*this);
    } catch (const Stopped&) {
    }
}

bool Trap::at(int line, const std::function<void()>& statement)
{
    // The stop test comes before the statement, and Stopped unwinds the whole handler up to run(),
    // which swallows it, so no later statement runs.
    if (m_stopRequested && m_stopRequested())
        throw Stopped();
    try {
        statement();
        return true;
    } catch (const StepFailure& failure) {
        report(failure.description(), line);
    } catch (const std::exception& failure) {
        report(QString::fromLocal8Bit(failure.what()), line);
    }
    return false;
}

bool Trap::when(int line, const std::function<bool()>& condition)
{
    // A condition that failed leaves value() empty, and value_or(true) makes it count as true.
    return value(line, condition).value_or(true);
}

void Trap::report(const QString& description, int line)
{
    // When titledWithApplication is set, the empty title makes showMessage use the application's
    // title.
    const QString title = m_tag.titledWithApplication ? QString() : errorReportTitle();
    m_dialogs.showMessage(errorReportText(description, m_tag, line), UserDialogs::Icon::Warning, title);
}

TrappedSteps::TrappedSteps(UserDialogs& dialogs, TrapTag tag)
    : m_dialogs(dialogs), m_tag(std::move(tag))
{
}

void TrappedSteps::run(const std::vector<Step>& steps, const std::function<bool()>& stopRequested)
{
    auto indexOfLine = [&steps](int line) {
        const auto found = std::find_if(steps.begin(), steps.end(),
                                        [line](const Step& s) { return s.line == line; });
        // A jump to a line that is not listed is a fault in the handler:
        // stop loudly in every build rather than silently end it.
        if (found == steps.end())
            qFatal("TrappedSteps: go to line %d, which is not listed", line);
        return std::distance(steps.begin(), found);
    };

    std::size_t index = 0;
    while (index < steps.size()) {
        // Asked before each step, so a stop takes effect between steps and never in the middle of
        // one.
        if (stopRequested && stopRequested())
            return;
        const Step& current = steps[index];
        try {
            const Flow flow = current.action();
            if (flow.isEnd())
                return;
            index = flow.isNext() ? index + 1 : std::size_t(indexOfLine(flow.target()));
        } catch (const StepFailure& failure) {
            report(failure.description(), current.line);
            ++index;
        } catch (const std::exception& failure) {
            report(QString::fromLocal8Bit(failure.what()), current.line);
            ++index;
        }
    }
}

void TrappedSteps::report(const QString& description, int line)
{
    const QString title = m_tag.titledWithApplication ? QString() : errorReportTitle();
    m_dialogs.showMessage(errorReportText(description, m_tag, line), UserDialogs::Icon::Warning, title);
}

} // namespace tessaloop
