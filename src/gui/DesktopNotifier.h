#pragma once

#include <QString>

namespace tessaloop {

class SessionBus;

// Tells the desktop how a join ended, in a notification, for a user who is
// looking at another window; one who has the window in front sees its box.
class DesktopNotifier {
public:
    explicit DesktopNotifier(SessionBus& bus);

    // text as the window's box shows it.
    void tellOutcome(const QString& text, bool windowInFront);

private:
    SessionBus& m_bus;
};

} // namespace tessaloop
