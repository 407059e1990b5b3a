/*
 * Decides from the text of sox -h whether that sox lists mp3 among its audio file formats.
 */
#include "join/SoxFormats.h"

#include "join/CommandRunner.h"

#include <QStringList>

namespace tessaloop {

bool SoxFormats::listsMp3(const QString& helpText)
{
    const QLatin1String heading("AUDIO FILE FORMATS:");
    const QStringList lines = helpText.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only the first line that opens with the heading counts; simplified() collapses runs of
        // spaces, so each format is one word of the split.
        if (line.startsWith(heading))
            return line.mid(heading.size()).simplified().split(QLatin1Char(' '))
                .contains(QLatin1String("mp3"));
    }
    return false;
}

bool SoxFormats::supportsMp3(CommandRunner& runner, const QString& soxProgram)
{
    return listsMp3(runner.runAndWait(soxProgram, {QStringLiteral("-h")}).output);
}

} // namespace tessaloop
