#pragma once

#include "decode/DecodeInput.h"
#include "decode/PathReader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace tessaloop::decode {

// Checks each input on a thread of its own as soon as its path comes, while
// the inputs before it are still decoding: an input that cannot be decoded
// is refused at once (to the reports), and no path after it is read. The
// session takes the checked inputs in order. Only the first few waiting
// inputs keep their files open; the others are opened again in their turn.
class CheckedInputs {
public:
    static constexpr std::size_t heldOpenLimit = 4;

    CheckedInputs(PathReader& paths, const DecodeOptions& options, ReportSink& refusals);
    // Stops reading paths and waits for the check in hand, if any.
    ~CheckedInputs();
    CheckedInputs(const CheckedInputs&) = delete;
    CheckedInputs& operator=(const CheckedInputs&) = delete;

    // The next input once it is checked; none once the paths have ended.
    std::optional<CheckedInput> next();
    // The next input if it is checked already, without waiting.
    std::optional<CheckedInput> nextIfChecked();

private:
    void work();
    void keep(CheckedInput input);
    std::optional<CheckedInput> take(bool wait);

    PathReader& m_paths;
    const DecodeOptions& m_options;
    ReportSink& m_refusals;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<CheckedInput> m_checked;
    std::size_t m_heldOpen = 0; // inputs in m_checked whose file is open
    bool m_ended = false;       // no more inputs will be checked
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tessaloop::decode
