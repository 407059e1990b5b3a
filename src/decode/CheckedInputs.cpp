/*
 * A worker thread, started in the constructor, reads paths, checks each input and queues the
 * results. next() and nextIfChecked() take from the queue under one mutex and condition variable.
 * The worker stops after the first refused input or on destruction, then marks the queue ended so
 * that a waiting next() returns none.
 */
#include "decode/CheckedInputs.h"

namespace tessaloop::decode {

CheckedInputs::CheckedInputs(PathReader& paths, const DecodeOptions& options, ReportSink& refusals)
    : m_paths(paths), m_options(options), m_refusals(refusals), m_thread([this] { work(); })
{
}

CheckedInputs::~CheckedInputs()
{
    {
        const std::lock_guard guard(m_lock);
        // The worker reads m_stopping after each kept input and leaves its loop.
        m_stopping = true;
    }
    m_paths.stop();
    m_thread.join();
}

std::optional<CheckedInput> CheckedInputs::next()
{
    return take(true);
}

std::optional<CheckedInput> CheckedInputs::nextIfChecked()
{
    return take(false);
}

void CheckedInputs::work()
{
    for (std::size_t index = 0;; ++index) {
        std::optional<std::string> path = m_paths.next();
        if (!path)
            break;
        CheckedInput input = checkInput(index, std::move(*path), m_options);
        const bool refused = input.failure.has_value();
        if (refused)
            m_refusals.refuse(index, *input.failure);
        keep(std::move(input));
        const std::lock_guard guard(m_lock);
        // A refused input is still queued first, so the session reaches it in order.
        if (refused || m_stopping)
            break;
    }
    const std::lock_guard guard(m_lock);
    m_ended = true;
    m_changed.notify_all();
}

void CheckedInputs::keep(CheckedInput input)
{
    const std::lock_guard guard(m_lock);
    // Example: with four open inputs waiting, a fifth is kept with its file closed, and taking one
    // frees a place for the next.
    if (m_heldOpen < heldOpenLimit && input.opened.file.isOpen())
        ++m_heldOpen;
    else
        input.opened.file.reset();
    m_checked.push_back(std::move(input));
    m_changed.notify_all();
}

std::optional<CheckedInput> CheckedInputs::take(bool wait)
{
    std::unique_lock guard(m_lock);
    if (wait)
        m_changed.wait(guard, [this] { return m_ended || !m_checked.empty(); });
    if (m_checked.empty())
        return std::nullopt;
    CheckedInput input = std::move(m_checked.front());
    m_checked.pop_front();
    // Only an open file counted toward m_heldOpen, so only it is subtracted.
    if (input.opened.file.isOpen())
        --m_heldOpen;
    return input;
}

} // namespace tessaloop::decode
