#include "gui/adapters/QtSettingsStore.h"

#include "common/Steps.h"

namespace tessaloop {

QtSettingsStore::QtSettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvella"),
                 QStringLiteral("Tessaloop"))
{
    // Only the user's own file counts: an absent key reads as its default,
    // never as a value from a system-wide or organisation-wide file.
    m_settings.setFallbacksEnabled(false);
}

QtSettingsStore::QtSettingsStore(const QString& iniFilePath)
    : m_settings(iniFilePath, QSettings::IniFormat)
{
    m_settings.setFallbacksEnabled(false);
}

QString QtSettingsStore::groupKey(const QString& key)
{
    return QStringLiteral("Tessaloop/") + key;
}

QString QtSettingsStore::read(const QString& key, const QString& defaultValue) const
{
    const QVariant stored = m_settings.value(groupKey(key));
    return stored.isValid() ? stored.toString() : defaultValue;
}

void QtSettingsStore::write(const QString& key, const QString& value)
{
    m_settings.setValue(groupKey(key), value);
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError && !storedInBackingStore(key, value))
        failStep(QStringLiteral("Cannot save the setting ") + key);
}

// QSettings keeps the first error it met, also one of reading: after a
// corrupt file was read, every later write would look failed although the
// file was rewritten. A fresh read of the store tells.
bool QtSettingsStore::storedInBackingStore(const QString& key, const QString& value) const
{
    const QSettings stored(m_settings.fileName(), m_settings.format());
    return stored.status() == QSettings::NoError && stored.value(groupKey(key)) == value;
}

} // namespace tessaloop
