#include "cli/JoinPreview.h"

#include "cli/ChosenControls.h"
#include "cli/CommandLineInputs.h"
#include "cli/KeptMessages.h"
#include "cli/StandardStreams.h"
#include "common/Paths.h"
#include "join/JoinChecks.h"
#include "tools/InputCheck.h"
#include "tools/ToolStaging.h"

#include <QStandardPaths>

#include <map>

namespace tessaloop {

namespace {

QString countLine(qsizetype files, bool refused)
{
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
    if (const QString failure = writeRecords(m_out, collected.files, terminator); !failure.isEmpty()) {
        printMessages({QStringLiteral("The list could not be written to standard output: %1.").arg(failure)}, m_err);
        return 1;
    }
    const QStringList refused = refusals(collected.files);
    printMessages(refused, m_err);
    const bool joinStarts = collected.whole && refused.isEmpty();
    std::fprintf(m_err, "%s\n", qPrintable(countLine(collected.files.size(), !joinStarts)));
    return joinStarts ? 0 : 1;
}

// The checks of a join in its order: the list, the output folder (asked
// of the system, not tried with a file), then each entry as the decoder
// would take it.
QStringList JoinPreview::refusals(const QStringList& inputs) const
{
    if (inputs.isEmpty())
        return {QStringLiteral("No files added.")};
    const ChosenControls controls(inputs, m_options);
    QStringList found = refusedEntries(inputs);
    if (!folderExists(controls.outputFolderText()))
        found.append(QStringLiteral("Folder does not exist. Please select another folder."));
    else if (const QString folder = problemWithOutputFolder(controls, FolderTrial::askPermission); !folder.isEmpty())
        found.append(folder);
    if (const QString beingWritten = problemWithInputsBeingWritten(controls); !beingWritten.isEmpty())
        found.append(beingWritten);
    return found;
}

// Every entry that would be refused, in list order: by its name, else by
// the decoder's check of the file.
QStringList JoinPreview::refusedEntries(const QStringList& inputs) const
{
    std::map<qsizetype, QString> byPlace;
    QStringList checked;
    QList<qsizetype> checkedPlaces;
    for (qsizetype place = 0; place < inputs.size(); ++place) {
        if (QString problem = problemWithEntry(inputs.at(place)); !problem.isEmpty()) {
            byPlace.emplace(place, problem);
        } else {
            checked.append(inputs.at(place));
            checkedPlaces.append(place);
        }
    }
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    for (const RefusedInput& refused : checkInputs(findDecoder(m_programFolder), sox, checked))
        byPlace.emplace(refused.place < 0 ? -1 : checkedPlaces.at(refused.place), refused.reason);
    QStringList found;
    for (const auto& [place, reason] : byPlace)
        found.append(reason);
    return found;
}

} // namespace tessaloop
