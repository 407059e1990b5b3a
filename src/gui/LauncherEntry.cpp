/*
 * Sends the launcher-entry Update signal on the session bus when the running flag changes, and,
 * while running, when the percent moves a whole point.
 */
#include "gui/LauncherEntry.h"

#include "gui/SessionBus.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace tessaloop {

LauncherEntry::LauncherEntry(SessionBus& bus) : m_bus(bus) {}

void LauncherEntry::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    send();
}

void LauncherEntry::setPercent(double percent)
{
    m_percent = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    // Measured from the last sent value, so small steps add up: after 40 is sent, 40.6 sends
    // nothing, 41.2 sends.
    if (m_running && std::abs(m_percent - m_sentPercent) >= 1.0)
        send();
}

void LauncherEntry::send()
{
    QDBusMessage update = QDBusMessage::createSignal(objectPath(), interfaceName(), QStringLiteral("Update"));
    update << appUri()
           << QVariantMap{{QStringLiteral("progress"), m_percent / 100.0},
                          {QStringLiteral("progress-visible"), m_running}};
    m_bus.send(update);
    m_sentPercent = m_percent;
}

} // namespace tessaloop
