#include "tools/ToolStaging.h"

#include "common/Paths.h"
#include "common/Trap.h"
#include "tools/SoxFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tessaloop {

const std::vector<ToolRow>& toolSet()
{
    // Lines: load, check, write, remove.
    static const std::vector<ToolRow> rows{
        {QStringLiteral("sox"), true, QStringLiteral("the Debian packages sox and libsox-fmt-mp3"),
         110, 112, 114, 184},
        {QStringLiteral("libmad.so.0"), false, {}, 116, 118, 120, 186},
        {QStringLiteral("libmp3lame.so.0"), false, {}, 122, 124, 126, 188},
        {QStringLiteral("libpthread.so.0"), false, {}, 128, 130, 132, 190},
        {QStringLiteral("libz.so.1"), false, {}, 134, 136, 138, 192},
        {QStringLiteral("ffmpeg"), true, QStringLiteral("the Debian package ffmpeg"), 140, 142, 142, 194},
    };
    return rows;
}

ToolStaging::ToolStaging(QString programFolder, CommandRunner& runner)
    : m_programFolder(std::move(programFolder)), m_runner(runner)
{
}

ToolStaging::~ToolStaging() = default;

// Each row is loaded, then written into the private folder when it comes
// from the bundle and is not there yet; the last row checks and writes in
// one statement.
void ToolStaging::stage(Trap& trap)
{
    for (const ToolRow& row : toolSet()) {
        trap.at(row.loadLine, [&] { load(row); });
        if (row.writeLine == row.checkLine) {
            trap.at(row.checkLine, [&] {
                if (needsWriting(row))
                    write(row);
            });
        } else if (trap.when(row.checkLine, [&] { return needsWriting(row); })) {
            trap.at(row.writeLine, [&] { write(row); });
        }
    }
}

// Each row's file is deleted from the private folder; the last row's
// statement also removes the folder.
void ToolStaging::removeStaged(Trap& trap)
{
    for (const ToolRow& row : toolSet()) {
        trap.at(row.removeLine, [&] {
            if (!privateFolder().isEmpty())
                deleteFileQuietly(stagedPath(row));
            if (&row == &toolSet().back())
                removePrivateFolder();
        });
    }
}

void ToolStaging::load(const ToolRow& row)
{
    m_bundledSource.clear();
    ensurePrivateFolder();
    const QString bundled = QDir(m_programFolder).filePath(QStringLiteral("tools/") + row.fileName);
    if (!m_programFolder.isEmpty() && QFileInfo(bundled).isFile()) {
        m_bundledSource = bundled;
        return;
    }
    if (!row.isProgram)
        return;
    const QString found = QStandardPaths::findExecutable(row.fileName);
    if (found.isEmpty())
        refuse(row, QStringLiteral("The program \"%1\" was not found. Please install %2.")
                        .arg(row.fileName, row.packages));
    requireMp3Support(row, found);
    m_programs.emplace_back(row.fileName, found);
}

// The statement fails with problem, which the join tells again in its outcome.
void ToolStaging::refuse(const ToolRow& row, const QString& problem)
{
    m_problems[row.fileName] = problem;
    failStep(problem);
}

QString ToolStaging::problemWith(const QString& fileName) const
{
    const auto found = m_problems.find(fileName);
    return found != m_problems.end() ? found->second : QString();
}

// A bundled sox carries its own MP3 libraries; the system's may lack them.
void ToolStaging::requireMp3Support(const ToolRow& row, const QString& program)
{
    if (&row != &toolSet().front())
        return;
    switch (SoxFormats::mp3Support(m_runner, program)) {
    case SoxFormats::Mp3Support::Supported:
    case SoxFormats::Mp3Support::NoAnswer:
        return;
    case SoxFormats::Mp3Support::NotStarted:
        refuse(row, toolCannotStartProblem(program, QStringLiteral("at %1").arg(program)));
    case SoxFormats::Mp3Support::Missing:
        refuse(row, QStringLiteral("The program \"%1\" cannot read or write MP3 files. Please install "
                                   "the Debian package libsox-fmt-mp3.")
                        .arg(row.fileName));
    }
}

bool ToolStaging::needsWriting(const ToolRow& row) const
{
    return !m_bundledSource.isEmpty() && !pathExists(stagedPath(row));
}

void ToolStaging::write(const ToolRow& row)
{
    QCoreApplication::processEvents();
    const QString target = stagedPath(row);
    if (pathExists(target))
        return;
    if (privateFolder().isEmpty() || !QFile::copy(m_bundledSource, target))
        refuse(row, QStringLiteral("Cannot write \"%1\".").arg(target));
    if (row.isProgram)
        m_programs.emplace_back(row.fileName, target);
}

QString ToolStaging::stagedPath(const ToolRow& row) const
{
    return joinPath(privateFolder(), row.fileName);
}

QString ToolStaging::programPath(const QString& fileName) const
{
    for (auto it = m_programs.rbegin(); it != m_programs.rend(); ++it) {
        if (it->first == fileName)
            return it->second;
    }
    return {};
}

void ToolStaging::ensurePrivateFolder()
{
    if (m_folder)
        return;
    // QDir::tempPath() reads TMPDIR afresh; QTemporaryDir makes the folder
    // under a name of its own, readable by its owner only.
    m_folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(
        QStringLiteral("tessaloop-XXXXXX")));
}

QString ToolStaging::privateFolder() const
{
    return m_folder && m_folder->isValid() ? m_folder->path() : QString();
}

void ToolStaging::removePrivateFolder()
{
    if (m_folder)
        m_folder->remove();
}

namespace {

const QString decoderProgram = QStringLiteral("tessaloop-decode");
const QString decoderPackage = QStringLiteral("the Debian package tessaloop");

} // namespace

QString findDecoder(const QString& programFolder)
{
    const QFileInfo beside(QDir(programFolder).filePath(decoderProgram));
    if (!programFolder.isEmpty() && beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(decoderProgram);
}

QString toolCannotStartProblem(const QString& program, const QString& why)
{
    const QString name = QFileInfo(program).fileName();
    QString packages = decoderPackage;
    for (const ToolRow& row : toolSet()) {
        if (row.isProgram && row.fileName == name)
            packages = row.packages;
    }
    return QStringLiteral("The program \"%1\" could not be started (%2). Please reinstall %3.")
        .arg(name, why, packages);
}

QString missingDecoderProblem()
{
    return QStringLiteral("The program \"%1\", which decodes the files, was not found beside Tessaloop. Please "
                          "reinstall %2.")
        .arg(decoderProgram, decoderPackage);
}

void deleteFileQuietly(const QString& path)
{
    QCoreApplication::processEvents();
    if (QFile::remove(path) || !QFileInfo::exists(path))
        return;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
}

} // namespace tessaloop
