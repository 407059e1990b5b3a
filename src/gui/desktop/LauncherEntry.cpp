/*
 * Holds a JoinEstimate while a join runs and sends the launcher-entry Update signal on the bus.
 * begin sends a visible bar at zero, show sends only on enough change, and end hides the bar at
 * the last share sent.
 */
#include "gui/desktop/LauncherEntry.h"

#include "gui/desktop/SessionBus.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <cmath>

namespace tessaloop {

namespace {

constexpr double smallestChangeSent = 0.01;

} // namespace

LauncherEntry::LauncherEntry(SessionBus& bus) : m_bus(bus) {}

void LauncherEntry::begin(qsizetype inputCount, const QList<qint64>& inputSizes)
{
    m_estimate.emplace(inputCount, inputSizes);
    m_sinceBegin.start();
    m_sentShare = 0;
    send(true);
}

void LauncherEntry::show(const JoinProgress& progress)
{
    if (!m_estimate)
        return;
    // Elapsed milliseconds become seconds, e.g. 2500 to 2.5.
    m_estimate->update(progress, double(m_sinceBegin.elapsed()) / 1000.0);
    const double share = m_estimate->shareDone();
    // For example, with 0.995 sent and 1.0 reached, the change of 0.005 is under the threshold,
    // but whole still sends it; once 1.0 is sent, whole stays false.
    const bool whole = share >= 1.0 && m_sentShare < 1.0;
    if (whole || std::abs(share - m_sentShare) >= smallestChangeSent) {
        m_sentShare = share;
        send(true);
    }
}

void LauncherEntry::end()
{
    if (!m_estimate)
        return;
    // Once reset, show returns early, so late progress does not bring the bar back.
    m_estimate.reset();
    send(false);
}

void LauncherEntry::send(bool visible)
{
    QDBusMessage update = QDBusMessage::createSignal(objectPath(), interfaceName(), QStringLiteral("Update"));
    update << appUri()
           << QVariantMap{{QStringLiteral("progress"), m_sentShare},
                          {QStringLiteral("progress-visible"), visible}};
    m_bus.send(update);
}

} // namespace tessaloop
