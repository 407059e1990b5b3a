/*
 * Locates the tools a join runs and judges whether one found on the system can be used. A file
 * under tools/ beside the program wins over the PATH, and only the sox row is probed for MP3.
 */
#include "tools/ToolLookup.h"

#include "tools/SoxFormats.h"
#include "tools/ToolProblems.h"
#include "tools/ToolSet.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessaloop {

FoundTool findTool(const QString& programFolder, const ToolRow& row)
{
    const QString bundled = QDir(programFolder).filePath(QStringLiteral("tools/") + row.fileName);
    // An empty programFolder is skipped, because QDir of an empty path is the current folder.
    if (!programFolder.isEmpty() && QFileInfo(bundled).isFile())
        return {bundled, true};
    // A row that is not a program is looked for only in the bundle.
    if (!row.isProgram)
        return {};
    return {QStandardPaths::findExecutable(row.fileName), false};
}

QString whyToolUnusable(const ToolRow& row, const FoundTool& found, CommandRunner& runner)
{
    if (found.bundled)
        return {};
    if (found.path.isEmpty())
        return toolNotFoundProblem(row);
    // Rows are compared by address, so only the row that soxRow() returns is probed.
    if (&row != &soxRow())
        return {};
    switch (SoxFormats::mp3Support(runner, found.path)) {
    case SoxFormats::Mp3Support::Supported:
    // An interrupted probe is no reason to reject sox.
    case SoxFormats::Mp3Support::NoAnswer:
        return {};
    case SoxFormats::Mp3Support::NotStarted:
        return toolCannotStartProblem(found.path, QStringLiteral("at %1").arg(found.path));
    case SoxFormats::Mp3Support::Missing:
        return soxWithoutMp3Problem();
    }
    return {};
}

QString findDecoder(const QString& programFolder)
{
    const QFileInfo beside(QDir(programFolder).filePath(decoderProgramName()));
    // Unlike findTool, the decoder beside the program must also be executable.
    if (!programFolder.isEmpty() && beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(decoderProgramName());
}

} // namespace tessaloop
