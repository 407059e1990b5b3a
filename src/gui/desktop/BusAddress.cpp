/*
 * Splits a D-Bus address into its entries, leaving out "autolaunch:" ones, and reads one entry
 * into a BusEndpoint. The transport is the text before the first colon, and the rest is
 * comma-separated key=value pairs whose values are percent-decoded bytes. A unix entry takes
 * "path" before "abstract", and a tcp entry needs a port from 1 to 65535, its host "localhost"
 * when none is given.
 */
#include "gui/desktop/BusAddress.h"

#include <QFile>
#include <QHash>

namespace tessaloop {

namespace {

// "path=/tmp/x,guid=..." as keys and values; a value's bytes may be
// %-escaped.
QHash<QString, QByteArray> keysOf(const QString& entry)
{
    QHash<QString, QByteArray> keys;
    // Everything after the first colon is kept, so a value that holds ":" stays whole. A pair
    // without "=", or with an empty key, is skipped. For a key given twice, the later value
    // replaces the earlier.
    for (const QString& pair : entry.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals > 0)
            keys.insert(pair.left(equals), QByteArray::fromPercentEncoding(pair.mid(equals + 1).toLatin1()));
    }
    return keys;
}

} // namespace

QStringList connectableBusEntries(const QString& address)
{
    QStringList entries;
    for (const QString& entry : address.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Trimmed only for the test: the entry is kept as it was written.
        if (!entry.trimmed().startsWith(QLatin1String("autolaunch:")))
            entries.append(entry);
    }
    return entries;
}

std::optional<BusEndpoint> BusEndpoint::of(const QString& entry)
{
    const QString transport = entry.section(QLatin1Char(':'), 0, 0);
    const QHash<QString, QByteArray> keys = keysOf(entry);
    if (transport == QLatin1String("unix")) {
        if (const QByteArray path = keys.value(QStringLiteral("path")); !path.isEmpty())
            return BusEndpoint{Kind::UnixPath, QFile::decodeName(path)};
        if (const QByteArray name = keys.value(QStringLiteral("abstract")); !name.isEmpty())
            return BusEndpoint{Kind::UnixAbstract, QFile::decodeName(name)};
        return std::nullopt;
    }
    if (transport == QLatin1String("tcp")) {
        bool numeric = false;
        // A missing port reads as empty bytes, which leave numeric false.
        const uint port = keys.value(QStringLiteral("port")).toUInt(&numeric);
        if (!numeric || port == 0 || port > 65535)
            return std::nullopt;
        const QString host = QString::fromLatin1(keys.value(QStringLiteral("host"), "localhost"));
        return BusEndpoint{Kind::Tcp, host, quint16(port)};
    }
    return std::nullopt;
}

} // namespace tessaloop
