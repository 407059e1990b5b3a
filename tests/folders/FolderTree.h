#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaloop::testing {

// Small helpers to build folder trees for the folder tests.
inline QString makeFolder(const QString& root, const QString& relative)
{
    const QString path = root + QLatin1Char('/') + relative;
    if (!QDir().mkpath(path))
        qWarning("cannot make %s", qPrintable(path));
    return path;
}

inline QString makeFile(const QString& root, const QString& relative)
{
    const QString path = root + QLatin1Char('/') + relative;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qWarning("cannot make %s", qPrintable(path));
    file.write("x");
    return path;
}

// Makes root/name, a file or a folder, under a name given as bytes, which
// need not be valid UTF-8; returns its path as Qt reads it.
inline QString makeByteName(const QString& root, const QByteArray& name, bool asFolder = false)
{
    const QByteArray path = QFile::encodeName(root) + '/' + name;
    const bool made = asFolder ? ::mkdir(path.constData(), 0700) == 0
                               : ::close(::open(path.constData(), O_WRONLY | O_CREAT, 0600)) == 0;
    if (!made)
        qWarning("cannot make %s", path.toPercentEncoding("/").constData());
    return QFile::decodeName(path);
}

// The sub-folder names of folder as the system lists them (unsorted).
inline QStringList listedSubFolders(const QString& folder)
{
    QStringList names;
    QDirIterator entries(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        names.append(entries.fileName());
    }
    return names;
}

// The names in folder as the system lists them (unsorted), files and
// folders alike.
inline QStringList listedNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Makes folder/name for each name, in the order given, as files (or as
// folders when asFolders), and returns the paths in that order.
inline QStringList makeNames(const QString& folder, const QStringList& names, bool asFolders = false)
{
    QStringList paths;
    for (const QString& name : names)
        paths.append(asFolders ? makeFolder(folder, name) : makeFile(folder, name));
    return paths;
}

// Folders of 200-character names nested below root until the path has at
// least minimumBytes bytes, each holding a file "song.mp3". It steps down one
// folder at a time, so the tree can grow longer than any path the system
// opens. Returns the deepest folder's path; removeTree deletes the tree.
inline QString makeDeepTree(const QString& root, qsizetype minimumBytes)
{
    const QByteArray name(200, 'd');
    QString path = root;
    const int rootFd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    int fd = ::dup(rootFd);
    while (QFile::encodeName(path).size() < minimumBytes) {
        if (::mkdirat(fd, name.constData(), 0700) != 0)
            qWarning("cannot make a folder below %s", qPrintable(path.left(100)));
        const int below = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = below;
        ::close(::openat(fd, "song.mp3", O_WRONLY | O_CREAT, 0600));
        path += QLatin1Char('/') + QString::fromLatin1(name);
    }
    ::close(fd);
    ::close(rootFd);
    return path;
}

inline void removeTree(const QString& root)
{
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), root});
}

} // namespace tessaloop::testing
