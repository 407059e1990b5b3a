#include "common/Paths.h"

#include "common/UndecodableNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

namespace tessaloop {

namespace {

constexpr qsizetype systemPathLimit = PATH_MAX;

} // namespace

PathRules PathRules::native()
{
    return posix();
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

namespace {

// The folder that holds the component of path that starts at start: "/"
// for one at the root, the working folder for the first of a relative path.
QString folderHolding(const QString& path, qsizetype start)
{
    if (start == 0)
        return QStringLiteral(".");
    return start == 1 ? path.left(1) : path.left(start - 1);
}

// Whether a component of path that holds U+FFFD is, in its folder, also
// the text of a name that is not valid UTF-8: the text may then open the
// other entry, not the one the user meant.
bool hasAmbiguousComponent(const QString& path)
{
    const QChar separator = PathRules::native().separator;
    qsizetype start = 0;
    while (start < path.size()) {
        qsizetype end = path.indexOf(separator, start);
        if (end < 0)
            end = path.size();
        const QString component = path.mid(start, end - start);
        if (component.contains(QChar::ReplacementCharacter)
            && hasUndecodableEntryReadAs(folderHolding(path, start), component))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool isUndecodablePath(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return false;
    const QFileInfo entry(path);
    return (!entry.exists() && !entry.isSymLink()) || hasAmbiguousComponent(path);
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
