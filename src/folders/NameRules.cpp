/*
 * Small name and separator tests shared by the folder scans.
 */
#include "folders/NameRules.h"

#include <QDir>

namespace tessaloop {

bool hasUnsafeNameChars(const QString& name)
{
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        // Checks UTF-16 code units: the C0 controls, DEL with the C1 controls, and "?".
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?')
            return true;
    }
    return false;
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

bool isWalkedFolderName(const QString& name)
{
    return !isHiddenName(name) && !hasUnsafeNameChars(name);
}

bool endsWithSeparator(const QString& folder)
{
    // A "/" counts on every system, so a Windows folder written with forward slashes gets no
    // second separator.
    return folder.endsWith(QDir::separator()) || folder.endsWith(QLatin1Char('/'));
}

QString withTrailingSeparator(const QString& folder)
{
    return endsWithSeparator(folder) ? folder : folder + QDir::separator();
}

} // namespace tessaloop
