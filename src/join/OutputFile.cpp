#include "join/OutputFile.h"

#include "common/Paths.h"

#include <QFile>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace tessaloop {

namespace {

QString unusedNameBeside(const QString& path)
{
    const QString folder = FolderOf(path);
    for (;;) {
        // Hidden, so that a partial file that a killed program leaves behind
        // is not taken into a later folder scan or drop of the folder.
        const QString candidate = folder + QStringLiteral(".Joined-%1.partial.mp3")
                                      .arg(QRandomGenerator::global()->generate64(), 16, 16,
                                           QLatin1Char('0'));
        if (!QFile::exists(candidate))
            return candidate;
    }
}

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

OutputFile::OutputFile(QString finalPath)
    : m_finalPath(std::move(finalPath)),
      m_temporaryPath(m_finalPath.isEmpty() ? QString() : unusedNameBeside(m_finalPath))
{
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::commit()
{
    if (m_temporaryPath.isEmpty() || !QFile::exists(m_temporaryPath))
        return false;
    std::error_code error;
    std::filesystem::rename(fileSystemPath(m_temporaryPath), fileSystemPath(m_finalPath), error);
    if (error)
        return false;
    m_temporaryPath.clear();
    return true;
}

void OutputFile::discard()
{
    if (!m_temporaryPath.isEmpty())
        QFile::remove(m_temporaryPath);
}

} // namespace tessaloop
