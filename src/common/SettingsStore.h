#pragma once

#include <QString>

namespace tessaloop {

// The per-user store of named text values. Every value is written through at
// once; nothing is saved at exit.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored text, or defaultValue when the key is absent. A key stored
    // with an empty value reads as empty.
    virtual QString read(const QString& key, const QString& defaultValue = {}) const = 0;
    virtual void write(const QString& key, const QString& value) = 0;

    // Truth values are written as "True" / "False". Reading accepts those
    // (in any letter case) and any decimal number, zero being false; any
    // other text is a failure (StepFailure).
    static QString truthText(bool value);
    static bool parseTruth(const QString& text);
};

} // namespace tessaloop
