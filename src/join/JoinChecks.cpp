#include "join/JoinChecks.h"

#include "common/Paths.h"
#include "join/JoinControls.h"
#include "join/PlaylistName.h"
#include "finish/OutputFile.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace tessaloop {

namespace {

QString tooLongProblem(const QString& entry)
{
    return QStringLiteral("The path of \"%1\" is too long for this system to open. Please move the file "
                          "closer to the top of its drive and add it again.")
        .arg(shortenedForMessage(entry));
}

QString undecodableProblem(const QString& entry)
{
    return QStringLiteral("\"%1\" cannot be opened: its name is not valid UTF-8 text (\uFFFD stands for what "
                          "could not be read). Please rename it in the folder \"%2\", for example in the file "
                          "manager, and add it again.")
        .arg(shortenedForMessage(entry), shortenedForMessage(folderOf(entry)));
}

// The folder that is to receive Joined.mp3; empty when no save option is
// selected (the join then fails later, saying so).
QString chosenOutputFolder(const JoinControls& controls)
{
    if (controls.saveToFolderSelected())
        return controls.outputFolderText();
    if (controls.saveBesideFirstFile())
        return folderOf(controls.fileAt(1));
    return {};
}

// The system's reason why this user may not add a file to folder.
QString whyNotWritable(const QString& folder)
{
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return {};
    return qt_error_string(errno);
}

// An entry is a file that a running join is writing in the folder that is
// to receive Joined.mp3, or a link to one: it is not whole yet.
QString problemWithInputsBeingWritten(const JoinControls& controls)
{
    const QString folder = chosenOutputFolder(controls);
    if (folder.isEmpty())
        return {};
    const QStringList beingWritten = OutputFile::inputsBeingWritten(folder, listedFiles(controls));
    if (beingWritten.isEmpty())
        return {};
    return QStringLiteral("\"%1\" is not a whole file yet: a join that is running now is writing it, and it "
                          "becomes that join's Joined.mp3 when it ends. Please remove it from the list, or "
                          "wait for that join to end and add its Joined.mp3 instead.")
        .arg(shortenedForMessage(beingWritten.first()));
}

// A file is made and removed there: permission bits alone do not tell (a
// read-only mount, an access list, a full disk).
QString problemWithOutputFolder(const JoinControls& controls, FolderTrial trial)
{
    const QString folder = chosenOutputFolder(controls);
    if (folder.isEmpty())
        return {};
    const QString reason =
        trial == FolderTrial::makeAFile ? OutputFile::whyFolderTakesNoFile(folder) : whyNotWritable(folder);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Cannot write to the folder \"%1\": %2. Please save the result to a folder "
                          "you can write to.")
        .arg(folder, reason);
}

} // namespace


QString playlistProblem(const QString& entry)
{
    return QStringLiteral("\"%1\" is a playlist, not an audio file. Remove it from the list and add the "
                          "audio files themselves.")
        .arg(entry);
}

QString problemWithEntry(const QString& entry)
{
    if (isPlaylistName(entry))
        return playlistProblem(entry);
    if (exceedsSystemPathLimit(entry))
        return tooLongProblem(entry);
    if (isUndecodablePath(entry))
        return undecodableProblem(entry);
    return {};
}



QList<Refusal> listRefusals(const JoinControls& controls, Until until)
{
    if (controls.fileCount() == 0)
        return {{.missing = true, .text = QStringLiteral("No files added.")}};
    QList<Refusal> found;
    for (int position = 1; position <= controls.fileCount(); ++position) {
        if (QString problem = problemWithEntry(controls.fileAt(position)); !problem.isEmpty()) {
            found.append({.text = problem});
            if (until == Until::FirstRefusal)
                break;
        }
    }
    return found;
}

QList<Refusal> outputFolderRefusals(const JoinControls& controls, FolderTrial trial, Until until)
{
    if (!folderExists(controls.outputFolderText()))
        return {{.missing = true, .text = QStringLiteral("Folder does not exist. Please select another folder.")}};
    QList<Refusal> found;
    if (QString problem = problemWithOutputFolder(controls, trial); !problem.isEmpty()) {
        found.append({.text = problem});
        if (until == Until::FirstRefusal)
            return found;
    }
    if (QString problem = problemWithInputsBeingWritten(controls); !problem.isEmpty())
        found.append({.text = problem});
    return found;
}

} // namespace tessaloop
