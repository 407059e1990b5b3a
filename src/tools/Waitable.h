#pragma once

#include "tools/ToolResult.h"

#include <functional>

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

    // Called once the run has ended by itself.
    void setOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }

protected:
    void reportFinished()
    {
        if (m_onFinished)
            m_onFinished();
    }

private:
    std::function<void()> m_onFinished;
};

} // namespace tessaloop
