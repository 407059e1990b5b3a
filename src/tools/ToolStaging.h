#pragma once

#include "tools/ToolSet.h"

#include <QString>

#include <map>
#include <memory>

class QTemporaryDir;

namespace tessaloop {

class CommandRunner;
class Trap;

// Makes the tools ready for one join. A folder "tools" beside the program
// may carry the tools: they are copied into the join's private folder and run
// from there. Otherwise the system's sox and ffmpeg are used where they lie.
// The private folder lies in the system's temporary folder, is readable by
// its owner only, and is removed with everything in it after the join.
// The system's sox is asked once (through runner) whether it handles MP3.
class ToolStaging {
public:
    ToolStaging(QString programFolder, CommandRunner& runner);
    ~ToolStaging();

    // Statements 110 to 142: load, "already there?" and write for each row.
    void stage(Trap& trap);
    // Statements 184 to 194: deletes each row's file from the private
    // folder; the last one also removes the folder itself.
    void removeStaged(Trap& trap);

    // The program to run for a program row; empty when it was not found.
    QString programPath(const QString& fileName) const;
    QString soxProgram() const { return programPath(soxRow().fileName); }
    QString ffmpegProgram() const { return programPath(ffmpegRow().fileName); }
    // Why a program row's program cannot be used (not found, cannot start,
    // no MP3), as its load statement said; empty when it can.
    QString problemWith(const QString& fileName) const;
    QString soxProblem() const { return problemWith(soxRow().fileName); }
    QString ffmpegProblem() const { return problemWith(ffmpegRow().fileName); }
    // The private folder, created at the first load; empty when it could
    // not be made (then writing a bundled tool fails its statement).
    QString privateFolder() const;
    void removePrivateFolder();

private:
    void load(const ToolRow& row);
    bool needsWriting(const ToolRow& row) const;
    void write(const ToolRow& row);
    QString stagedPath(const ToolRow& row) const;
    void ensurePrivateFolder();

    [[noreturn]] void refuse(const ToolRow& row, const QString& problem);

    QString m_programFolder;
    CommandRunner& m_runner;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_bundledSource; // the loaded row's file in the bundle, if any
    std::vector<std::pair<QString, QString>> m_programs;
    std::map<QString, QString> m_problems; // by file name
};

} // namespace tessaloop
