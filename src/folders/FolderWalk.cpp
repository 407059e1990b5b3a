#include "folders/FolderWalk.h"

#include "common/Paths.h"
#include "common/QuitWatch.h"
#include "common/Trap.h"
#include "folders/NameOrder.h"
#include "folders/NameRules.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <list>
#include <utility>

namespace tessaloop {

namespace {

// The real path of a sub-folder that is no link, from its parent's. Real
// paths are written with "/" on every system.
QString realChild(const QString& realParent, const QString& name)
{
    return realParent.endsWith(QLatin1Char('/')) ? realParent + name
                                                 : realParent + QLatin1Char('/') + name;
}

class FolderWalk {
public:
    FolderWalk(QStringList& folders, const FolderEntryVisitor& onFile)
        : m_folders(folders), m_listing(&folders), m_onFile(onFile)
    {
    }

    QStringList run(bool recurse, UserDialogs& dialogs)
    {
        Trap(dialogs, folderWalkTag()).run([&](Trap& trap) {
            trap.at(104, [this] { meetStartFolders(); });
            // One level per pass; a failed 148 goes on with 150.
            Descent descent = Descent::Bottom;
            do {
                trap.at(106, [this] { listLevel(*m_listing); });
                descent = trap.value(148, [&] { return descend(recurse); }).value_or(Descent::Bottom);
                if (descent == Descent::Quit)
                    return;
            } while (descent == Descent::Deeper);
            trap.at(150, [this] { carryLevels(); });
        });
        return m_tooDeep;
    }

private:
    void meetStartFolders()
    {
        for (const QString& folder : std::as_const(m_folders)) {
            const QString real = QFileInfo(folder).canonicalFilePath();
            if (haveMet(real))
                m_realPathOf.insert(folder, real);
        }
    }

    // True the first time a real folder is met; false for a repeat or none.
    bool haveMet(const QString& realPath)
    {
        if (realPath.isEmpty() || m_met.contains(realPath))
            return false;
        m_met.insert(realPath);
        return true;
    }

    void listLevel(QStringList& level)
    {
        const QStringList visiting = level;
        for (const QString& folder : visiting) {
            if (exceedsSystemPathLimit(folder)) {
                m_tooDeep.append(folder);
                continue;
            }
            if (!pumpEvents())
                return;
            if (!listFolder(folder))
                level.removeOne(folder);
        }
    }

    // Lists one folder, keeping its sub-folders for the next level and
    // passing its other entries on, each in name order; false when it
    // cannot be listed (no access, gone).
    bool listFolder(const QString& folder)
    {
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            return false;
        const QString real = m_realPathOf.value(folder);
        if (real.isEmpty()) // a repeat of a start folder: walked once already
            return true;
        QDir::Filters filters = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
        if (m_onFile)
            filters |= QDir::Files | QDir::System;
        QFileInfoList subFolders;
        QFileInfoList others;
        QDirIterator entries(folder, filters);
        while (!m_quit.quitRequested() && entries.hasNext()) {
            entries.next();
            (entries.fileInfo().isDir() ? subFolders : others).append(entries.fileInfo());
        }
        // Below the start, hidden folders are never kept; a hidden start
        // folder keeps its own files but is not walked into either.
        if (!isHiddenName(QDir(folder).dirName())) {
            m_nameOrder.sort(subFolders);
            for (const QFileInfo& entry : std::as_const(subFolders))
                keepSubFolder(folder, real, entry);
        }
        if (m_onFile) {
            m_nameOrder.sort(others);
            for (const QFileInfo& entry : std::as_const(others))
                m_onFile(folder, entry);
        }
        return true;
    }

    void keepSubFolder(const QString& folder, const QString& real, const QFileInfo& entry)
    {
        if (!pumpEvents())
            return;
        // A hidden folder (".Trash-1000", ".cache", ".git") holds what the
        // system or a program keeps, no music the user chose.
        const QString name = entry.fileName();
        if (!isWalkedFolderName(name))
            return;
        // Only a symbolic link can lead back to a folder already met; any
        // other sub-folder's real path follows from its parent's.
        const QString subReal = entry.isSymLink() ? entry.canonicalFilePath() : realChild(real, name);
        if (!haveMet(subReal))
            return;
        const QString subFolder = folder + name + QDir::separator();
        m_realPathOf.insert(subFolder, subReal);
        m_found.append(subFolder);
    }

    // Where the walk goes after a level: nowhere (the program is ending),
    // on to carry the levels found into the list, or into the next level.
    enum class Descent { Quit, Bottom, Deeper };

    // Makes the sub-folders found the next level to list.
    Descent descend(bool recurse)
    {
        // A program that is ending takes nothing more from the walk.
        if (m_quit.quitRequested())
            return Descent::Quit;
        if (m_found.isEmpty())
            return Descent::Bottom;
        m_levels.push_back(std::exchange(m_found, {}));
        m_listing = &m_levels.back();
        return recurse ? Descent::Deeper : Descent::Bottom;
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

    // Keeps the window alive; false once the program has been asked to quit.
    bool pumpEvents()
    {
        QCoreApplication::processEvents();
        return !m_quit.quitRequested();
    }

    QuitWatch m_quit;
    NameOrder m_nameOrder;
    QStringList& m_folders;
    QStringList* m_listing;
    const FolderEntryVisitor& m_onFile;
    QStringList m_found;
    std::list<QStringList> m_levels; // stable addresses while levels are added
    QSet<QString> m_met;                // real paths of the folders met
    QHash<QString, QString> m_realPathOf; // folder text -> its real path
    QStringList m_tooDeep;                // kept, but too long a path to list
};

} // namespace

QStringList collectSubfolders(QStringList& folders, bool recurse, UserDialogs& dialogs,
                              const FolderEntryVisitor& onFile)
{
    return FolderWalk(folders, onFile).run(recurse, dialogs);
}

} // namespace tessaloop
