/*
 * Builds the text of a failure report, and the folder walk's tag, which carries its own origin and
 * is titled with the application.
 */
#include "common/ErrorReport.h"

namespace tessaloop {

TrapTag folderWalkTag()
{
    // The last field sets titledWithApplication.
    return {QStringLiteral("AddFolder"), QStringLiteral("GetSubDirectories2016"),
            QStringLiteral("DorimenTitle2021/08/31"), true};
}

QString errorReportText(const QString& description, const TrapTag& tag, int line)
{
    return description + QStringLiteral("\r\nin ") + tag.origin + QLatin1Char('.') + tag.module
        + QLatin1Char('.') + tag.procedure + QStringLiteral(" at line ") + QString::number(line)
        + QStringLiteral("\r\rPlease email screenshot of this message to ") + supportAddress();
}

} // namespace tessaloop
