#pragma once

#include "common/SettingsStore.h"

#include <QSettings>

namespace tessaloop {

// The settings store on QSettings: per user, organisation "Quorvella",
// application "Tessaloop", every key in the group "Tessaloop". Each write
// reaches the backing store at once.
class QtSettingsStore : public SettingsStore {
public:
    // The user's own store in the platform's native place.
    QtSettingsStore();
    // An INI file at the given path (tests use a temporary folder).
    explicit QtSettingsStore(const QString& iniFilePath);

    QString read(const QString& key, const QString& defaultValue = {}) const override;
    void write(const QString& key, const QString& value) override;

    QString fileName() const { return m_settings.fileName(); }

private:
    static QString groupKey(const QString& key);
    bool storedInBackingStore(const QString& key, const QString& value) const;

    mutable QSettings m_settings;
};

} // namespace tessaloop
