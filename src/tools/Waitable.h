#pragma once

#include "tools/InterruptibleWait.h"
#include "tools/ToolResult.h"

namespace tessaloop {

// Something CommandRunner starts and waits for: one program, the chain of
// programs that joins the files, or work on a thread of its own.
class Waitable {
public:
    virtual ~Waitable() = default;

    // Starts the run; false when it could not start at all (result() says why).
    virtual bool start() = 0;
    virtual bool isRunning() const = 0;
    // Ends every process of the run at once; none is left when it returns.
    virtual void kill() = 0;
    virtual ToolResult result() = 0;

    // The wait to wake once the run has ended by itself; null: none.
    void wakeWhenFinished(InterruptibleWait* wait) { m_wait = wait; }

protected:
    void reportFinished()
    {
        if (m_wait)
            m_wait->wake();
    }

private:
    InterruptibleWait* m_wait = nullptr;
};

} // namespace tessaloop
