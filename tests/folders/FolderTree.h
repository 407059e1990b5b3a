#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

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

} // namespace tessaloop::testing
