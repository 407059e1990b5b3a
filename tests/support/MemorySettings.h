#pragma once

#include "common/SettingsStore.h"

#include <QMap>

namespace tessaloop::testing {

// A settings store held in memory, for tests of code that reads and writes settings.
class MemorySettings : public SettingsStore {
public:
    QString read(const QString& key, const QString& defaultValue = {}) const override
    {
        return values.value(key, defaultValue);
    }
    void write(const QString& key, const QString& value) override { values.insert(key, value); }

    QMap<QString, QString> values;
};

} // namespace tessaloop::testing
