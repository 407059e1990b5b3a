#include "finish/OutputFile.h"

#include "common/Paths.h"
#include "finish/DiskSync.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tessaloop {

namespace {

// Hidden, so that a partial file that a killed program leaves behind is not
// taken into a later folder scan or drop of the folder.
QString temporaryFileName(quint64 number)
{
    return QStringLiteral(".Joined-%1.partial.mp3").arg(number, 16, 16, QLatin1Char('0'));
}

bool isTemporaryFileName(const QString& name)
{
    static const QRegularExpression made(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.Joined-[0-9a-f]{16}\\.partial\\.mp3")));
    return made.match(name).hasMatch();
}

QStringList temporaryFilesIn(const QString& folder)
{
    QStringList found;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        if (isTemporaryFileName(entries.fileName()))
            found.append(entries.filePath());
    }
    return found;
}

// Told by the system, never by opening an input: an input may be a FIFO or
// a file on a slow disk.
QList<FileIdentity> identitiesOf(const QStringList& paths)
{
    QList<FileIdentity> identities;
    for (const QString& path : paths) {
        if (const std::optional<FileIdentity> identity = identityOf(path))
            identities.append(*identity);
    }
    return identities;
}

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

// A folder that takes no new file keeps the name all the same: sox then
// fails to write there and says why.
OutputFile::OutputFile(QString finalPath) : m_finalPath(std::move(finalPath))
{
    if (m_finalPath.isEmpty())
        return;
    const QString folder = folderOf(m_finalPath);
    do {
        m_temporaryPath = folder + temporaryFileName(QRandomGenerator::global()->generate64());
    } while (m_hold.create(m_temporaryPath) == PartialFileLock::Outcome::NameTaken);
}

OutputFile::~OutputFile()
{
    discard();
}

QString OutputFile::flush()
{
    if (m_temporaryPath.isEmpty() || !QFile::exists(m_temporaryPath))
        return QStringLiteral("The joined file was not written.");
    if (const QString why = syncFileToDisk(m_temporaryPath); !why.isEmpty())
        return QStringLiteral("Cannot save the joined file \"%1\": %2.").arg(m_temporaryPath, why);
    m_flushed = true;
    return {};
}

// On the disk before it takes the older file's place, and its new name on
// the disk right after.
bool OutputFile::commit(QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (m_temporaryPath.isEmpty() || !QFile::exists(m_temporaryPath))
        return fail(QStringLiteral("The joined file was not written."));
    if (const QString why = m_flushed ? QString() : flush(); !why.isEmpty())
        return fail(why);
    std::error_code error;
    m_hold.releaseThrough([&] {
        std::filesystem::rename(fileSystemPath(m_temporaryPath), fileSystemPath(m_finalPath), error);
        return !error;
    });
    if (error)
        return fail(QStringLiteral("Cannot put the joined file in place as \"%1\": %2.")
                        .arg(m_finalPath, QString::fromLocal8Bit(error.message())));
    m_temporaryPath.clear();
    syncFolderToDisk(folderOf(m_finalPath));
    return true;
}

// The file tried has a name as long as the join's temporary file, so that
// a folder whose path leaves no room for that name is found out too. It is
// made by name: QTemporaryFile makes a file without one where it can.
QString OutputFile::whyFolderTakesNoFile(const QString& folder)
{
    for (;;) {
        const QString name = temporaryFileName(QRandomGenerator::global()->generate64())
                                 .replace(QLatin1String(".Joined-"), QLatin1String(".Checked"));
        QFile probe(QDir(folder).filePath(name));
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.remove();
            return {};
        }
        if (probe.error() != QFileDevice::OpenError || !probe.exists())
            return probe.errorString();
    }
}

QString OutputFile::diskProblem(const QString& folder)
{
    // Less than this is a full disk for a file of any useful length.
    constexpr qint64 fullBelow = 1024 * 1024;
    const QStorageInfo disk(folder);
    if (!disk.isValid())
        return {};
    if (disk.isReadOnly())
        return QStringLiteral("The disk that holds \"%1\" has become read-only, so the joined file cannot be "
                              "written there. Please save the result to another folder. [%2]")
            .arg(folder, qt_error_string(EROFS));
    if (disk.bytesAvailable() < fullBelow)
        return QStringLiteral("The disk that holds \"%1\" is full (%2 free). Please make room on it, or save the "
                              "result to another folder. [%3]")
            .arg(folder, QLocale::system().formattedDataSize(disk.bytesAvailable()), qt_error_string(ENOSPC));
    return {};
}

void OutputFile::discard()
{
    if (!m_temporaryPath.isEmpty())
        m_hold.releaseThrough([this] { return QFile::remove(m_temporaryPath); });
    m_hold.release();
}

void OutputFile::removeLeftovers(const QString& folder, const QStringList& inputs)
{
    const QStringList leftovers = temporaryFilesIn(folder);
    if (leftovers.isEmpty())
        return;
    const QList<FileIdentity> keep = identitiesOf(inputs);
    for (const QString& leftover : leftovers)
        removeIfUnheld(leftover, keep);
}

QStringList OutputFile::inputsBeingWritten(const QString& folder, const QStringList& inputs)
{
    QList<FileIdentity> held;
    for (const QString& file : temporaryFilesIn(folder)) {
        if (const std::optional<FileIdentity> identity = heldFileIdentity(file))
            held.append(*identity);
    }
    QStringList beingWritten;
    for (const QString& input : held.isEmpty() ? QStringList() : inputs) {
        const std::optional<FileIdentity> identity = identityOf(input);
        if (identity && held.contains(*identity))
            beingWritten.append(input);
    }
    return beingWritten;
}

} // namespace tessaloop
