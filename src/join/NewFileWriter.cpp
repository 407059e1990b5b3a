#include "join/NewFileWriter.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tessaloop {

namespace {

// Large parts (the encoded audio, mapped from its file) go out in pieces.
constexpr qsizetype writeChunkBytes = 1 << 20;

QString systemWords(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// Qt has no call for this; without it a power cut can leave an empty file
// where the rename has already put the result.
QString whyNotOnDisk(QFile& file)
{
#ifdef Q_OS_WIN
    const bool synced = _commit(file.handle()) == 0;
#else
    const bool synced = fsync(file.handle()) == 0;
#endif
    return synced ? QString() : systemWords(errno);
}

// A write that the disk takes only in part says why at the next attempt.
bool writeAll(QFile& file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), std::min(bytes.size(), writeChunkBytes));
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

QString writeParts(QFile& file, const QList<QByteArrayView>& parts)
{
    for (const QByteArrayView part : parts) {
        if (!writeAll(file, part))
            return QStringLiteral("Cannot write the joined file: %1.").arg(file.errorString());
    }
    if (const QString why = whyNotOnDisk(file); !why.isEmpty())
        return QStringLiteral("Cannot put the joined file on the disk: %1.").arg(why);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot close the joined file: %1.").arg(file.errorString());
    return {};
}

} // namespace

QString writeNewFile(const QString& path, const QList<QByteArrayView>& parts)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return QStringLiteral("Cannot create the joined file: %1.").arg(file.errorString());
    const QString why = writeParts(file, parts);
    if (!why.isEmpty())
        file.remove();
    return why;
}

} // namespace tessaloop
