#include "filelist/FileAdder.h"

#include "common/Paths.h"
#include "common/SettingsStore.h"
#include "common/Steps.h"
#include "common/UserDialogs.h"
#include "filelist/FileList.h"
#include "filelist/FolderTreeAdd.h"
#include "folders/FolderPicker.h"

namespace tessaloop {

namespace {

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
    TrappedSteps(m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton1_Click")})
        .run({step(112, [&] {
                  chosen = m_dialogs.chooseFiles(
                      QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
                      QStringLiteral("MP3 Files (*.mp3)"));
              }),
              step(114, [&] { return chosen.isEmpty() ? Flow::end() : Flow::next(); }),
              step(118, [&] { return chosen.size() == 1 ? Flow::next() : Flow::goTo(124); }),
              step(122, [&] { m_list.append(chosen.first()); return Flow::end(); }),
              step(124, [&] {
                  for (const QString& path : std::as_const(chosen))
                      m_list.append(CollapseBackslashes(path));
              })});
}

QString FileAdder::patternForAnswer(const QString& answer)
{
    QString extension = answer;
    if (extension.startsWith(QLatin1String("*.")))
        extension.remove(0, 2);
    else if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    return QStringLiteral("*.") + (extension.isEmpty() ? answer : extension);
}

void FileAdder::addByFolder()
{
    QString answer;
    QString folder;
    FolderTreeAdded scanned;
    TrappedSteps(m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton4_Click")})
        .run({step(100, [&] {
                  answer = m_dialogs.askText(extensionPrompt(),
                                             m_settings.read(kExtension, QStringLiteral("mp3")))
                               .value_or(QString());
                  if (!answer.isEmpty())
                      m_settings.write(kExtension, answer);
              }),
              step(102, [&] { return answer.isEmpty() ? Flow::end() : Flow::next(); }),
              step(104, [&] {
                  folder = FolderPicker(m_dialogs, QStringLiteral("Please select folder:"),
                                        m_settings.read(kLastFolder));
              }),
              step(106, [&] { return folder.isEmpty() ? Flow::end() : Flow::next(); }),
              step(334, [&] { m_settings.write(kLastFolder, folder); }),
              step(112, [&] { m_setBusy(true); }),
              step(116, [&] { scanned = appendFolderTree(m_list, folder, patternForAnswer(answer), m_dialogs); }),
              step(136, [&] { m_setBusy(false); }),
              step(138, [&] {
                  tellFoldersTooDeep(m_dialogs, scanned.tooDeep);
                  if (scanned.added == 0)
                      m_dialogs.showMessage(QStringLiteral("No matching files found in this folder."));
              })});
}

} // namespace tessaloop
