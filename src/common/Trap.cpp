/*
 * Trap runs a handler whose failing statements are reported with their number and then passed
 * over, so the handler goes on. A stop test, checked before each numbered statement, ends the
 * whole handler at that point.
 */
#include "common/Trap.h"

#include "common/UserDialogs.h"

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
    // Stopped travels out through the handler's own code and is caught only in run().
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
    // Reached only after the failure was reported, so callers can skip dependent statements.
    return false;
}

bool Trap::when(int line, const std::function<bool()>& condition)
{
    return value(line, condition).value_or(true);
}

void Trap::report(const QString& description, int line)
{
    const QString title = m_tag.titledWithApplication ? QString() : errorReportTitle();
    m_dialogs.showMessage(errorReportText(description, m_tag, line), UserDialogs::Icon::Warning, title);
}

} // namespace tessaloop
