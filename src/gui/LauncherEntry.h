#pragma once

#include <QString>

namespace tessaloop {

class SessionBus;

// The program's icon in the dock or task bar, as docks and task managers
// (KDE Plasma, Dash to Dock, Plank) read it from the launcher-entry signal:
// it shows a join's progress while the join runs. Values that change by less
// than one percent are not sent.
class LauncherEntry {
public:
    explicit LauncherEntry(SessionBus& bus);

    // A join begins (true) or ends (false).
    void setRunning(bool running);
    // The join bar's value, from 0 to 100.
    void setPercent(double percent);

    static QString objectPath() { return QStringLiteral("/org/tessaloop/Tessaloop/LauncherEntry"); }
    static QString interfaceName() { return QStringLiteral("com.canonical.Unity.LauncherEntry"); }
    static QString appUri() { return QStringLiteral("application://tessaloop.desktop"); }

private:
    void send();

    SessionBus& m_bus;
    bool m_running = false;
    double m_percent = 0;
    double m_sentPercent = 0;
};

} // namespace tessaloop
