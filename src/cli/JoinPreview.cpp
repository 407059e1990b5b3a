/*
 * Previews a headless join. It collects the entries as the join would and writes the files to out.
 * It then runs the join's checks without joining and prints their refusals and a count line to
 * err. The list goes out first, so a script gets it even when the join would be refused; a failed
 * write ends the run before any check.
 */
#include "cli/JoinPreview.h"

#include "cli/ChosenControls.h"
#include "cli/CommandLineInputs.h"
#include "cli/KeptMessages.h"
#include "cli/StandardStreams.h"
#include "common/Paths.h"
#include "join/JoinChecks.h"
#include "tools/InputCheck.h"
#include "tools/CommandRunner.h"
#include "tools/ToolLookup.h"
#include "tools/ToolSet.h"

namespace tessaloop {

namespace {

QString countLine(qsizetype files, bool refused)
{
    // One file gives "1 file would be joined."; three refused give "3 files listed; the join would
    // be refused."
    const QString counted = files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files);
    return refused ? counted + QStringLiteral(" listed; the join would be refused.")
                   : counted + QStringLiteral(" would be joined.");
}

} // namespace

JoinPreview::JoinPreview(CommandLineOptions options, QString programFolder, FILE* out, FILE* err)
    : m_options(std::move(options)), m_programFolder(std::move(programFolder)), m_out(out), m_err(err)
{
}

int JoinPreview::run()
{
    const CollectedInputs collected = collectInputs(m_options, m_err);
    const char terminator = m_options.nullTerminated ? '\0' : '\n';
    // Files are listed even when the collection was not whole, so the ones found still reach out.
    if (const QString failure = writeRecords(m_out, collected.files, terminator); !failure.isEmpty()) {
        printMessages({QStringLiteral("The list could not be written to standard output: %1.").arg(failure)}, m_err);
        return 1;
    }
    const QStringList refused = refusals(collected.files);
    printMessages(refused, m_err);
    // Exit code 0 needs both a whole collection and no refusal.
    const bool joinStarts = collected.whole && refused.isEmpty();
    std::fprintf(m_err, "%s\n", qPrintable(countLine(collected.files.size(), !joinStarts)));
    return joinStarts ? 0 : 1;
}

// The refusals of a join in its order: its checks before the walk, the
// tools it stages, then each entry as the decoder would take it.
QStringList JoinPreview::refusals(const QStringList& inputs) const
{
    const ChosenControls controls(inputs, m_options);
    QStringList found;
    for (const Refusal& refusal : listRefusals(controls, Until::AllRefusals))
        found.append(refusal.text);
    // With no inputs only the list's own checks run; the folder, tool and decoder checks are
    // skipped.
    if (inputs.isEmpty())
        return found;
    for (const Refusal& refusal : outputFolderRefusals(controls, FolderTrial::askPermission, Until::AllRefusals))
        found.append(refusal.text);
    CommandRunner runner;
    // The sox found here is reused: its path also goes to the decoder's input check below.
    const FoundTool sox = findTool(m_programFolder, soxRow());
    if (const QString problem = whyToolUnusable(soxRow(), sox, runner); !problem.isEmpty())
        found.append(problem);
    // ffmpeg reads the first file's bitrate for "--bitrate same" only.
    if (!m_options.kbps) {
        const ToolRow& ffmpeg = ffmpegRow();
        if (const QString problem = whyToolUnusable(ffmpeg, findTool(m_programFolder, ffmpeg), runner);
            !problem.isEmpty())
            found.append(problem);
    }
    QStringList named;
    // Entries that problemWithEntry objects to are kept out of the decoder check.
    for (const QString& input : inputs) {
        if (problemWithEntry(input).isEmpty())
            named.append(input);
    }
    for (const RefusedInput& refused : checkInputs(findDecoder(m_programFolder), sox.path, named))
        found.append(refused.reason);
    return found;
}

} // namespace tessaloop
