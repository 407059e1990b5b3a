#pragma once

#include "join/JoinEstimate.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>

namespace tessaloop {

class SessionBus;

// The program's icon in the dock or task bar, as docks and task managers
// (KDE Plasma, Dash to Dock, Plank) read it from the launcher-entry signal:
// while a join runs it shows the audio joined against the whole, as
// JoinEstimate reckons it for the terminal's line too. Changes of less than
// one percent are not sent, unless the whole is reached.
class LauncherEntry {
public:
    explicit LauncherEntry(SessionBus& bus);

    // A join begins: the icon shows its bar, from nothing. inputSizes as
    // JoinEstimate takes them.
    void begin(qsizetype inputCount, const QList<qint64>& inputSizes);
    // How far the join's tools have come.
    void show(const JoinProgress& progress);
    // The join has its outcome: the bar leaves the icon.
    void end();

    static QString objectPath() { return QStringLiteral("/org/tessaloop/Tessaloop/LauncherEntry"); }
    static QString interfaceName() { return QStringLiteral("com.canonical.Unity.LauncherEntry"); }
    static QString appUri() { return QStringLiteral("application://tessaloop.desktop"); }

private:
    void send(bool visible);

    SessionBus& m_bus;
    std::optional<JoinEstimate> m_estimate; // while a join runs
    QElapsedTimer m_sinceBegin;
    double m_sentShare = 0;
};

} // namespace tessaloop
