#include "gui/desktop/DefaultSessionBus.h"

#include "gui/desktop/BusAddress.h"
#include "gui/desktop/BusProbe.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>

namespace tessaloop {

namespace {

const char* const addressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of a kind that no D-Bus library knows: a connection to it
// fails at once, and nothing is started for it.
const QByteArray noBus = "disabled:";

std::optional<QString> namedAddress()
{
    if (!qEnvironmentVariableIsSet(addressVariable))
        return std::nullopt;
    return qEnvironmentVariable(addressVariable);
}

// Where libdbus looks when the session names no bus: a systemd user
// session's bus in the runtime folder.
QString userBusAddress(const QString& runtimeFolder)
{
    const QString path = runtimeFolder + QStringLiteral("/bus");
    if (runtimeFolder.isEmpty() || !QFileInfo::exists(path))
        return {};
    return QStringLiteral("unix:path=") + QString::fromLatin1(QFile::encodeName(path).toPercentEncoding("/", "~"));
}

} // namespace

QString DefaultSessionBus::answeringAddress(const std::optional<QString>& named, const QString& runtimeFolder)
{
    for (const QString& entry : connectableBusEntries(named.value_or(userBusAddress(runtimeFolder)))) {
        if (BusProbe::answers(entry).value_or(true))
            return entry;
    }
    return {};
}

DefaultSessionBus DefaultSessionBus::choose()
{
    DefaultSessionBus bus;
    const std::optional<QString> named = namedAddress();
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString answering = answeringAddress(named, runtimeFolder);
    if (answering == named.value_or(userBusAddress(runtimeFolder)) && !answering.isEmpty())
        return bus;
    bus.m_named = named ? std::optional(qgetenv(addressVariable)) : std::nullopt;
    bus.m_chosen = answering.isEmpty() ? noBus : answering.toUtf8();
    qputenv(addressVariable, *bus.m_chosen);
    return bus;
}

void DefaultSessionBus::settle()
{
    if (!m_chosen)
        return;
    QDBusConnection::sessionBus();
    if (m_named)
        qputenv(addressVariable, *m_named);
    else
        qunsetenv(addressVariable);
}

} // namespace tessaloop
