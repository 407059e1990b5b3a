#pragma once

#include <QString>

#include <memory>

namespace tessaloop {

class SessionBus;

// Tells the desktop how a join ended, in a notification, for a user who is
// looking at another window; one who has the window in front sees its box.
class DesktopNotifier {
public:
    explicit DesktopNotifier(SessionBus& bus);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Asks, once and without waiting, whether the notification service reads
    // markup in a body; before the first outcome, so that the answer is in
    // when it comes.
    void prepare();
    // The service said it reads markup in a body.
    bool readsMarkup() const { return *m_readsMarkup; }
    // text as the window's box shows it.
    void tellOutcome(const QString& text, bool windowInFront);

private:
    SessionBus& m_bus;
    bool m_asked = false;
    // Shared with a reply that may come after this notifier has gone.
    std::shared_ptr<bool> m_readsMarkup = std::make_shared<bool>(false);
};

} // namespace tessaloop
