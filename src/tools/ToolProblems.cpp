/*
 * Composes the messages shown when a tool is missing or cannot start, each naming what to install
 * or reinstall. Package names come from the tool set's rows, and the decoder's own package is the
 * fallback.
 */
#include "tools/ToolProblems.h"

#include "tools/ToolSet.h"

#include <QFileInfo>

namespace tessaloop {

namespace {

const QString decoderPackage = QStringLiteral("the Debian package tessaloop");

} // namespace

QString decoderProgramName()
{
    return QStringLiteral("tessaloop-decode");
}

QString missingDecoderProblem()
{
    return QStringLiteral("The program \"%1\", which decodes the files, was not found beside Tessaloop. Please "
                          "reinstall %2.")
        .arg(decoderProgramName(), decoderPackage);
}

QString toolNotFoundProblem(const ToolRow& row)
{
    return QStringLiteral("The program \"%1\" was not found. Please install %2.").arg(row.fileName, row.packages);
}

QString soxWithoutMp3Problem()
{
    return QStringLiteral("The program \"%1\" cannot read or write MP3 files. Please install the Debian package "
                          "libsox-fmt-mp3.")
        .arg(soxRow().fileName);
}

QString toolCannotStartProblem(const QString& program, const QString& why)
{
    // Only the file name is matched against the program rows, so a full path finds its row. When
    // several rows match, the last one wins, and a name with no row keeps decoderPackage.
    const QString name = QFileInfo(program).fileName();
    QString packages = decoderPackage;
    for (const ToolRow& row : toolSet()) {
        if (row.isProgram && row.fileName == name)
            packages = row.packages;
    }
    return QStringLiteral("The program \"%1\" could not be started (%2). Please reinstall %3.")
        .arg(name, why, packages);
}

} // namespace tessaloop
