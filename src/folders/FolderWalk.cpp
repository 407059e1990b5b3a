#include "folders/FolderWalk.h"

#include "common/Steps.h"
#include "folders/NameRules.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <list>
#include <optional>

namespace tessaloop {

namespace {

class FolderWalk {
public:
    explicit FolderWalk(QStringList& folders) : m_folders(folders), m_listing(&folders) {}

    void run(bool recurse, UserDialogs& dialogs)
    {
        TrappedSteps(dialogs, folderWalkTag())
            .run({step(104, [this] { meetStartFolders(); }),
                  step(106, [this] { listLevel(*m_listing); }),
                  step(148, [this, recurse] { return descend(recurse); }),
                  step(150, [this] { carryLevels(); })});
    }

private:
    void meetStartFolders()
    {
        for (const QString& folder : std::as_const(m_folders))
            haveMet(QFileInfo(folder).canonicalFilePath());
    }

    // True the first time a real folder is met; false for a repeat or none.
    bool haveMet(const QString& canonicalPath)
    {
        if (canonicalPath.isEmpty() || m_met.contains(canonicalPath))
            return false;
        m_met.insert(canonicalPath);
        return true;
    }

    void listLevel(QStringList& level)
    {
        const QStringList visiting = level;
        for (const QString& folder : visiting) {
            if (folder.size() >= kLongPathLength)
                continue;
            QCoreApplication::processEvents();
            std::optional<QStringList> found = subFoldersOf(folder);
            if (found)
                m_found += *found;
            else
                level.removeOne(folder);
        }
    }

    // The kept sub-folders of folder, or nothing when it cannot be listed.
    std::optional<QStringList> subFoldersOf(const QString& folder)
    {
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            return std::nullopt;
        QStringList kept;
        QDirIterator entries(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            QCoreApplication::processEvents();
            const QString name = entries.fileName();
            if (name.size() >= kLongPathLength || HasUnsafeNameChars(name))
                continue;
            if (haveMet(entries.fileInfo().canonicalFilePath()))
                kept.append(folder + name + QDir::separator());
        }
        return kept;
    }

    Flow descend(bool recurse)
    {
        if (m_found.isEmpty())
            return Flow::next();
        m_levels.push_back(std::exchange(m_found, {}));
        m_listing = &m_levels.back();
        return recurse ? Flow::goTo(106) : Flow::next();
    }

    void carryLevels()
    {
        for (const QStringList& level : m_levels) {
            for (const QString& folder : level) {
                QCoreApplication::processEvents();
                m_folders.append(folder);
            }
        }
    }

    QStringList& m_folders;
    QStringList* m_listing;
    QStringList m_found;
    std::list<QStringList> m_levels; // stable addresses while levels are added
    QSet<QString> m_met;
};

} // namespace

void GetSubDirectories2016(QStringList& folders, bool recurse, UserDialogs& dialogs)
{
    FolderWalk(folders).run(recurse, dialogs);
}

} // namespace tessaloop
