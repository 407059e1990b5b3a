/*
 * Turns the command line's entries into the join's inputs. An entry that is no folder is kept as
 * given. A folder is replaced by the MP3 files its tree scan finds. Messages about folders that
 * were left out are printed on err. fromScan runs beside inputs, so only scanned files are checked
 * against the output path; a file named directly is kept even if it is Joined.mp3 itself.
 */
#include "cli/CommandLineInputs.h"

#include "cli/KeptMessages.h"
#include "cli/StandardStreams.h"
#include "common/Paths.h"
#include "common/Product.h"
#include "filelist/FileList.h"
#include "filelist/FolderTreeAdd.h"

#include <QFileInfo>

namespace tessaloop {

CollectedInputs collectInputs(const CommandLineOptions& options, FILE* err)
{
    QStringList inputs;
    QList<bool> fromScan;
    KeptMessages messages;
    FolderTreeAdded leftOut;
    for (const QString& entry : options.entries) {
        if (!folderExists(entry)) {
            inputs.append(entry);
            fromScan.append(false);
            continue;
        }
        FileList scanned;
        leftOut += appendFolderTree(scanned, entry, QStringLiteral("*.mp3"), messages);
        inputs += scanned.texts();
        fromScan.insert(fromScan.size(), scanned.count(), true);
    }
    tellFoldersLeftOut(messages, leftOut);
    printMessages(messages.texts, err);
    // An undecodable folder name anywhere makes the result not whole, while the files found are
    // still returned.
    const bool whole = leftOut.undecodable.isEmpty();
    if (inputs.isEmpty())
        return {inputs, whole};

    const QString output =
        QFileInfo(joinPath(outputFolderFor(options, inputs.first()), joinedFileName())).canonicalFilePath();
    QStringList kept;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        // canonicalFilePath is empty for a file that does not exist, so while Joined.mp3 is
        // absent, output is empty and every input is kept.
        if (!fromScan.at(i) || output.isEmpty() || QFileInfo(inputs.at(i)).canonicalFilePath() != output)
            kept.append(inputs.at(i));
    }
    return {kept, whole};
}

QString outputFolderFor(const CommandLineOptions& options, const QString& firstInput)
{
    return options.besideFirst ? folderOf(firstInput) : options.outputFolder;
}

} // namespace tessaloop
