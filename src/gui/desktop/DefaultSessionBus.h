#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessaloop {

// The session bus that Qt's own desktop code connects to
// (QDBusConnection::sessionBus()): the screen readers' bridge, at the
// window's first control, and platform themes and portals, as the
// application is made. libdbus finds it by DBUS_SESSION_BUS_ADDRESS, else
// the user's bus in the runtime folder, else it starts a bus of its own
// (dbus-launch --autolaunch), which outlives the program; and it connects
// on the window's thread, waiting for every reply, so that a bus that takes
// the connection and never answers holds the window from its first
// control. Chosen once at start-up: Qt is given the bus it would find only
// when that bus answers (BusProbe), otherwise none, for the whole process.
class DefaultSessionBus {
public:
    // Before the QApplication is made, for the code that connects as it is
    // made. Waits for a bus that does not answer, at most
    // BusProbe::answerLimit; a bus that answers, within a millisecond.
    static DefaultSessionBus choose();
    // Once the QApplication is made: Qt connects now to what was chosen and
    // keeps it, as libdbus keeps its address, for the rest of the process;
    // the environment is then the session's again, for the programs that
    // this one starts.
    void settle();

    // The address of the bus Qt may use: the first entry of named (none:
    // DBUS_SESSION_BUS_ADDRESS is unset, and the user's bus in
    // runtimeFolder is looked for) whose bus answers, or that cannot be
    // asked before the application is made (BusProbe::answers); empty for
    // none.
    static QString answeringAddress(const std::optional<QString>& named, const QString& runtimeFolder);

private:
    std::optional<QByteArray> m_named;   // the session's variable, as it was
    std::optional<QByteArray> m_chosen;  // what Qt is given instead, if anything
};

} // namespace tessaloop
