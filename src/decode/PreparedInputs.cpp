/*
 * Turns each checked input into a prepared one, in order. Without a loudness target this happens
 * inline on the caller's thread. With one, a Worker thread prepares an input while the session
 * decodes the one before it, holding at most one given input and one ready result under a single
 * mutex.
 */
#include "decode/PreparedInputs.h"

#include "decode/Priority.h"

namespace tessaloop::decode {


// Prepares one input at a time on its thread; the session takes each when
// it needs it.
class PreparedInputs::Worker {
public:
    // m_thread is declared last, so the thread starts only after the lock, the condition and the
    // flags exist.
    explicit Worker(const DecodeOptions& options) : m_options(options), m_thread([this] { work(); }) {}

    ~Worker()
    {
        {
            const std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_changed.notify_all();
        // work() sees m_stopping only while waiting, so an input already being prepared is
        // finished first and destruction waits for it.
        m_thread.join();
    }

    bool hasInput() const { return m_given; }

    void prepare(CheckedInput input)
    {
        {
            const std::lock_guard guard(m_lock);
            m_input = std::move(input);
            m_given = true;
        }
        m_changed.notify_all();
    }

    PreparedInput take()
    {
        std::unique_lock guard(m_lock);
        // Blocks until work() has stored the result for the input last given; calling it with
        // nothing given would wait forever.
        m_changed.wait(guard, [this] { return m_ready.has_value(); });
        PreparedInput input = std::move(*m_ready);
        m_ready.reset();
        m_given = false;
        return input;
    }

private:
    void work()
    {
        standBack(Precedence::behindTheDecoding);
        std::unique_lock guard(m_lock);
        for (;;) {
            m_changed.wait(guard, [this] { return m_stopping || m_input.has_value(); });
            if (m_stopping)
                return;
            CheckedInput checked = std::move(*m_input);
            m_input.reset();
            // Preparing runs unlocked, so prepare() and take() are not held up while an input is
            // measured.
            guard.unlock();
            PreparedInput input = prepareInput(std::move(checked), m_options);
            guard.lock();
            m_ready = std::move(input);
            m_changed.notify_all();
        }
    }

    const DecodeOptions& m_options;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<CheckedInput> m_input; // given, not yet begun
    std::optional<PreparedInput> m_ready;
    bool m_given = false;               // given and not yet taken (the session's thread only)
    bool m_stopping = false;
    std::thread m_thread;
};

PreparedInputs::PreparedInputs(CheckedInputs& checked, const DecodeOptions& options)
    : m_checked(checked), m_options(options),
      m_worker(options.targetLoudness ? std::make_unique<Worker>(options) : nullptr)
{
}

PreparedInputs::~PreparedInputs() = default;

std::optional<PreparedInput> PreparedInputs::next()
{
    if (!m_worker) {
        std::optional<CheckedInput> checked = m_checked.next();
        return checked ? std::optional(prepareInput(std::move(*checked), m_options)) : std::nullopt;
    }
    // Nothing was handed ahead, so this waits for the next checked input and then waits again in
    // take() while the worker prepares it.
    if (!m_worker->hasInput()) {
        std::optional<CheckedInput> checked = m_checked.next();
        if (!checked)
            return std::nullopt;
        m_worker->prepare(std::move(*checked));
    }
    PreparedInput input = m_worker->take();
    // Only an input that is already checked is handed ahead; otherwise the next call fetches it
    // and waits.
    if (std::optional<CheckedInput> following = m_checked.nextIfChecked())
        m_worker->prepare(std::move(*following));
    return input;
}

} // namespace tessaloop::decode
