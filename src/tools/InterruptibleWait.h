#pragma once

#include <chrono>

class QEventLoop;

namespace tessaloop {

// A pause that keeps the window alive: a QEventLoop ended by a QTimer. It can
// be interrupted (a cancelled join), and it also returns early when the
// application quits, since that ends every running event loop.
class InterruptibleWait {
public:
    // True when the full time passed; false when interrupted or cut short.
    bool wait(std::chrono::milliseconds duration);

    // Ends the current wait and makes every later wait return false at once.
    void interrupt();
    // Ends the current wait only (it returns false).
    void wake();
    bool interrupted() const { return m_interrupted; }

private:
    QEventLoop* m_loop = nullptr;
    bool m_interrupted = false;
};

} // namespace tessaloop
