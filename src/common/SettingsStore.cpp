/*
 * Writes truth values as fixed words and reads them back leniently, raising a StepFailure for text
 * that is neither word nor number.
 */
#include "common/SettingsStore.h"

#include "common/Steps.h"

namespace tessaloop {

QString SettingsStore::truthText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool SettingsStore::parseTruth(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    // Example: " 2.5 " trims to "2.5" and reads as true, "0" as false, and "yes" fails.
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber)
        failStep(QStringLiteral("Type mismatch"));
    return number != 0;
}

} // namespace tessaloop
