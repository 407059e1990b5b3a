#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tessaloop {

// The entries of a D-Bus address ("unix:path=/run/user/1000/bus;autolaunch:")
// that a client may connect to, in order: "autolaunch:" entries, which
// would start a bus, are left out.
QStringList connectableBusEntries(const QString& address);

// Where one entry of a D-Bus address says its bus listens, for the kinds a
// desktop session names: a unix socket's path or abstract name, or tcp.
struct BusEndpoint {
    enum class Kind { UnixPath, UnixAbstract, Tcp };
    Kind kind = Kind::UnixPath;
    QString name; // the path, the abstract name or the host
    quint16 port = 0;

    // None for other kinds (nonce-tcp, unixexec, launchd ...) and for an
    // entry that names no place.
    static std::optional<BusEndpoint> of(const QString& entry);
};

} // namespace tessaloop
