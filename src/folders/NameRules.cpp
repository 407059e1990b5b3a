#include "folders/NameRules.h"

#include <QDir>
#include <QFile>

#include <climits>

namespace tessaloop {

namespace {

#ifdef PATH_MAX
constexpr qsizetype systemPathLimit = PATH_MAX;
#else
constexpr qsizetype systemPathLimit = 32767; // Windows, with long paths
#endif

} // namespace

bool exceedsSystemPathLimit(const QString& path)
{
    return QFile::encodeName(path).size() >= systemPathLimit;
}

bool HasUnsafeNameChars(const QString& name)
{
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?')
            return true;
    }
    return false;
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

bool EndsWithSeparator(const QString& folder)
{
    return folder.endsWith(QDir::separator()) || folder.endsWith(QLatin1Char('/'));
}

QString WithTrailingSeparator(const QString& folder)
{
    return EndsWithSeparator(folder) ? folder : folder + QDir::separator();
}

} // namespace tessaloop
