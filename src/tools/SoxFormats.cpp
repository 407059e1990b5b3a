/*
 * Asks a sox program whether it handles MP3. It runs sox with -h and looks for mp3 among the words
 * that follow the "AUDIO FILE FORMATS:" heading.
 */
#include "tools/SoxFormats.h"

#include "tools/CommandRunner.h"

#include <QStringList>

namespace tessaloop {

bool SoxFormats::listsMp3(const QString& helpText)
{
    const QLatin1String heading("AUDIO FILE FORMATS:");
    const QStringList lines = helpText.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only the first line with the heading is read. simplified() collapses its runs of spaces,
        // so "AUDIO FILE FORMATS: wav  mp3" gives true.
        if (line.startsWith(heading))
            return line.mid(heading.size()).simplified().split(QLatin1Char(' '))
                .contains(QLatin1String("mp3"));
    }
    return false;
}

SoxFormats::Mp3Support SoxFormats::mp3Support(CommandRunner& runner, const QString& soxProgram)
{
    const ToolResult result = runner.runAndWait(soxProgram, {QStringLiteral("-h")});
    // Interrupted is checked first, so a cut-short run is NoAnswer, not NotStarted.
    if (result.interrupted)
        return Mp3Support::NoAnswer;
    if (!result.started)
        return Mp3Support::NotStarted;
    return listsMp3(result.output) ? Mp3Support::Supported : Mp3Support::Missing;
}

} // namespace tessaloop
