#include "common/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

namespace tessaloop {

namespace {

#ifdef PATH_MAX
constexpr qsizetype systemPathLimit = PATH_MAX;
#else
constexpr qsizetype systemPathLimit = 32767; // Windows, with long paths
#endif

} // namespace

PathRules PathRules::native()
{
#ifdef Q_OS_WIN
    return windows();
#else
    return posix();
#endif
}

bool pathExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

bool folderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

namespace {

QString collapsePairs(const QString& text, QChar separator)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text[i]);
        if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator)
            ++i;
    }
    return result;
}

} // namespace

QString collapseDoubledSeparators(const QString& path, PathRules rules)
{
    if (path.isEmpty())
        return path;
    if (!rules.networkRoots || path.front() != rules.separator)
        return collapsePairs(path, rules.separator);

    qsizetype restStart = 1;
    while (restStart < path.size() && path[restStart] == rules.separator)
        ++restStart;
    return QString(2, rules.separator) + collapsePairs(path.mid(restStart), rules.separator);
}

QString folderOf(const QString& path, PathRules rules)
{
    const qsizetype last = path.lastIndexOf(rules.separator);
    return last < 0 ? QString() : path.left(last + 1);
}

QString fileNameOf(const QString& path, PathRules rules)
{
    return path.mid(path.lastIndexOf(rules.separator) + 1);
}

bool exceedsSystemPathLimit(const QString& path)
{
    return QFile::encodeName(path).size() >= systemPathLimit;
}

bool isUndecodablePath(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return false;
    const QFileInfo entry(path);
    return !entry.exists() && !entry.isSymLink();
}

QString shortenedForMessage(const QString& path)
{
    constexpr qsizetype kept = 90;
    return path.size() <= 2 * kept ? path : path.left(kept) + QChar(0x2026) + path.right(kept);
}

QString joinPath(const QString& folder, const QString& name)
{
    return folder + QDir::separator() + name;
}

} // namespace tessaloop
