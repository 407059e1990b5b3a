#pragma once

#include "tools/Waitable.h"

#include <functional>
#include <memory>

class QThread;

namespace tessaloop {

// Work that CommandRunner waits for like a tool, done on a thread of its own
// so that the window stays alive through it. The work returns why it failed,
// or an empty text; it cannot be cut short, so kill() waits for it.
class BackgroundTask : public Waitable {
public:
    explicit BackgroundTask(std::function<QString()> work);
    ~BackgroundTask() override;

    bool start() override;
    bool isRunning() const override;
    void kill() override;
    ToolResult result() override;

private:
    std::function<QString()> m_work;
    std::unique_ptr<QThread> m_thread;
    QString m_failure;
    bool m_returned = false;
};

} // namespace tessaloop
