#pragma once

#include "decode/DecodeInput.h"
#include "decode/CheckedInputs.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tessaloop::decode {

// The inputs of a session, prepared for decoding in the order of their
// paths. To be levelled, an input is measured on a thread of its own while
// the input before it is written, whenever it has been checked by then: the
// measuring goes on beside the encoding instead of stopping it.
class PreparedInputs {
public:
    PreparedInputs(CheckedInputs& checked, const DecodeOptions& options);
    // Waits for the input under preparation, if any.
    ~PreparedInputs();

    // The next input; none once the paths have ended.
    std::optional<PreparedInput> next();

private:
    class Worker;

    CheckedInputs& m_checked;
    const DecodeOptions& m_options;
    std::unique_ptr<Worker> m_worker; // only to level
};

} // namespace tessaloop::decode
