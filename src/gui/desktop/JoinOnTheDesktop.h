#pragma once

#include "gui/desktop/DesktopNotifier.h"
#include "gui/desktop/LauncherEntry.h"
#include "gui/desktop/SessionBus.h"

#include <QObject>

class QWidget;

namespace tessaloop {

class JoinControls;
class JoinJob;
class UserDialogs;

// What the desktop is told of the window's joins, over a session bus of its
// own: the dock shows how far a join's tools have come (not the walk's bar,
// which is full once the last entry is handed over), and a user looking at
// another window is told in a notification how the join ended.
class JoinOnTheDesktop : public QObject {
    Q_OBJECT
public:
    // controls are the join's, read for the inputs as a join begins; window
    // is the one whose closing ends a running join.
    JoinOnTheDesktop(JoinJob& join, const JoinControls& controls, QWidget& window, UserDialogs& dialogs);

    // A join begins (after its checks) or has come to its outcome, as the
    // join sets its controls busy.
    void joinBusy(bool busy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    JoinJob& m_join;
    const JoinControls& m_controls;
    QWidget& m_window;
    SessionBus m_bus;
    LauncherEntry m_dock{m_bus};
    DesktopNotifier m_notifier;
};

} // namespace tessaloop
