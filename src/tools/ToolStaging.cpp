#include "tools/ToolStaging.h"

#include "common/DeleteFileQuietly.h"
#include "common/Paths.h"
#include "common/Trap.h"
#include "tools/ToolLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tessaloop {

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
    const FoundTool found = findTool(m_programFolder, row);
    if (found.bundled) {
        m_bundledSource = found.path;
        return;
    }
    if (!row.isProgram)
        return;
    if (const QString problem = whyToolUnusable(row, found, m_runner); !problem.isEmpty())
        refuse(row, problem);
    m_programs.emplace_back(row.fileName, found.path);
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

} // namespace tessaloop
