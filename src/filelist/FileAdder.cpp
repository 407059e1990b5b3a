/*
 * Runs the two add actions as numbered steps of a Trap: trap.at runs a step, and a false trap.when
 * ends the action. Settings keep the last extension answer and the last folder between uses, and
 * the busy flag is raised only around the folder walk.
 */
#include "filelist/FileAdder.h"

#include "common/Paths.h"
#include "common/SettingsStore.h"
#include "common/Trap.h"
#include "common/UserDialogs.h"
#include "filelist/FileList.h"
#include "filelist/FolderTreeAdd.h"

namespace tessaloop {

namespace {

// Settings keys for the last extension answer and the last folder chosen.
const QString kExtension = QStringLiteral("Extension");
const QString kLastFolder = QStringLiteral("LastFolder");

} // namespace

FileAdder::FileAdder(FileList& list, UserDialogs& dialogs, SettingsStore& settings,
                     std::function<void(bool)> setBusy)
    : m_list(list), m_dialogs(dialogs), m_settings(settings), m_setBusy(std::move(setBusy))
{
}

QString FileAdder::extensionPrompt()
{
    return QStringLiteral("Enter file extension to load:\r\r"
                          "(* for all files, txt for all txt files, doc for all doc files, etc.)");
}

void FileAdder::addByDialog()
{
    QStringList chosen;
    Trap(m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton1_Click")}).run([&](Trap& trap) {
        trap.at(112, [&] {
            chosen = m_dialogs.chooseFiles(QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
                                           QStringLiteral("MP3 Files (*.mp3)"));
        });
        if (!trap.when(114, [&] { return !chosen.isEmpty(); }))
            return;
        // One file is added as chosen; a failed 122 goes on with 124.
        if (trap.when(118, [&] { return chosen.size() == 1; })
            && trap.at(122, [&] { m_list.append(chosen.first()); }))
            return;
        trap.at(124, [&] {
            // Each of several paths goes through collapseDoubledSeparators before it is appended.
            for (const QString& path : std::as_const(chosen))
                m_list.append(collapseDoubledSeparators(path));
        });
    });
}

QString FileAdder::patternForAnswer(const QString& answer)
{
    QString extension = answer;
    if (extension.startsWith(QLatin1String("*.")))
        extension.remove(0, 2);
    else if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    // When stripping leaves nothing, the answer itself follows "*." unchanged.
    return QStringLiteral("*.") + (extension.isEmpty() ? answer : extension);
}

void FileAdder::addByFolder()
{
    QString answer;
    QString folder;
    FolderTreeAdded scanned;
    Trap(m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton4_Click")}).run([&](Trap& trap) {
        trap.at(100, [&] {
            // A cancelled prompt gives an empty answer and ends the action at 102; only a
            // non-empty answer is stored, so a cancel keeps the previous default.
            answer = m_dialogs.askText(extensionPrompt(), m_settings.read(kExtension, QStringLiteral("mp3")))
                         .value_or(QString());
            if (!answer.isEmpty())
                m_settings.write(kExtension, answer);
        });
        if (!trap.when(102, [&] { return !answer.isEmpty(); }))
            return;
        trap.at(104, [&] {
            // The dialog opens at the folder that step 334 stored on an earlier walk.
            folder = m_dialogs.chooseFolder(QStringLiteral("Please select folder:"), m_settings.read(kLastFolder));
        });
        if (!trap.when(106, [&] { return !folder.isEmpty(); }))
            return;
        // 334, out of order here, is the number the error report has always
        // shown for this statement.
        trap.at(334, [&] { m_settings.write(kLastFolder, folder); });
        // Busy covers the walk alone; step 136 lowers it before any message at 138.
        trap.at(112, [&] { m_setBusy(true); });
        trap.at(116, [&] {
            scanned = appendFolderTree(m_list, folder, patternForAnswer(answer), m_dialogs);
        });
        trap.at(136, [&] { m_setBusy(false); });
        trap.at(138, [&] {
            tellFoldersLeftOut(m_dialogs, scanned);
            // When no files were added, that gets its own message, after the report of folders
            // left out.
            if (scanned.added == 0)
                m_dialogs.showMessage(QStringLiteral("No matching files found in this folder."));
        });
    });
}

} // namespace tessaloop
