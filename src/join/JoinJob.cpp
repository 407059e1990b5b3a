#include "join/JoinJob.h"

#include "common/Paths.h"
#include "common/Steps.h"
#include "common/UserDialogs.h"
#include "join/BitrateProbe.h"
#include "join/CommandRunner.h"
#include "join/InterruptibleWait.h"
#include "join/JoinControls.h"
#include "join/JoinPipeline.h"
#include "join/OutputFile.h"
#include "join/ProgressDisplay.h"
#include "join/ToolArguments.h"
#include "join/ToolStaging.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace tessaloop {

namespace {

QString tooLongProblem(const QString& entry)
{
    return QStringLiteral("The path of \"%1\" is too long for this system to open. Please move the file "
                          "closer to the top of its drive and add it again.")
        .arg(shortenedForMessage(entry));
}

QString playlistProblem(const QString& entry)
{
    return QStringLiteral("\"%1\" is a playlist, not an audio file. Remove it from the list and add the "
                          "audio files themselves.")
        .arg(entry);
}

} // namespace

// One run of "Start Joining", from its re-entry test to its last statement.
class JoinJob::Run {
public:
    explicit Run(JoinJob& job) : m_job(job), m_staging(job.m_programFolder, m_runner) {}

    void execute()
    {
        Trap(m_job.m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")},
             [this] { return m_cancelled; })
            .run([this](Trap& trap) { handle(trap); });
        if (m_owner)
            m_job.m_current = nullptr;
        if (m_cancelled)
            m_job.m_joining = false;
    }

    void cancel()
    {
        m_cancelled = true;
        m_runner.cancel();
        m_pause.interrupt();
        m_staging.removePrivateFolder();
        if (m_output)
            m_output->discard();
    }

private:
    // What a check before the walk found.
    enum class Check {
        Passed,
        Missing, // no files, or no output folder: said by its own statement
        Refused, // said by the check itself
    };

    void handle(Trap& trap);
    bool passesChecks(Trap& trap);
    void join(Trap& trap);
    void walk(Trap& trap);
    void chooseOutput(Trap& trap);
    void tellOutcome(Trap& trap);
    Check checkList();
    Check checkOutputFolder();
    Check refuseIf(const QString& problem);
    QString chosenOutputFolder() const;
    QString listProblem() const;
    QString outputFolderProblem() const;
    void readEntry();
    void runJoin();
    void refusePlaylists() const;
    // A wait cut short by anything but a cancel means the application is
    // quitting: the join ends as if cancelled.
    void endIfCutShort(bool waitCompleted)
    {
        if (!waitCompleted && !m_cancelled)
            cancel();
    }
    BitrateProbe probe()
    {
        return BitrateProbe(m_job.m_dialogs, m_runner, m_staging.ffmpegProgram(),
                            bar(), controls().fileCount());
    }
    void message(const QString& text, UserDialogs::Icon icon = UserDialogs::Icon::None)
    {
        m_job.m_dialogs.showMessage(text, icon);
    }
    JoinControls& controls() const { return m_job.m_controls; }
    ProgressDisplay& bar() { return m_job.m_controls.progress(); }

    JoinJob& m_job;
    CommandRunner m_runner;
    ToolStaging m_staging;
    InterruptibleWait m_pause;
    bool m_owner = false;
    bool m_cancelled = false;

    QString m_outputPath;
    QString m_bitrateText;
    QString m_soxProgram;
    QStringList m_inputs;
    QString m_currentEntry;
    int m_count = 0;
    int m_position = 0;
    std::unique_ptr<OutputFile> m_output;
    bool m_joined = false;
    QString m_failureReason; // said with "Join fail."
};

// The handler: its re-entry test, the checks, the join and its outcome;
// every way through it ends at 212, except a call while a join runs.
void JoinJob::Run::handle(Trap& trap)
{
    if (!trap.when(100, [this] { return !m_job.m_joining; }))
        return;
    trap.at(102, [this] {
        m_job.m_joining = true;
        m_job.m_current = this;
        m_owner = true;
    });
    if (passesChecks(trap))
        join(trap);
    trap.at(212, [this] { m_job.m_joining = false; });
}

// A join that cannot succeed says so before the walk and ends there. A
// check that fails to run counts as passed.
bool JoinJob::Run::passesChecks(Trap& trap)
{
    switch (trap.value(104, [this] { return checkList(); }).value_or(Check::Passed)) {
    case Check::Passed:
        break;
    case Check::Missing:
        trap.at(210, [this] { message(QStringLiteral("No files added.")); });
        return false;
    case Check::Refused:
        return false;
    }
    switch (trap.value(106, [this] { return checkOutputFolder(); }).value_or(Check::Passed)) {
    case Check::Passed:
        return true;
    case Check::Missing:
        trap.at(208, [this] {
            message(QStringLiteral("Folder does not exist. Please select another folder."));
        });
        return false;
    case Check::Refused:
        return false;
    }
    return true;
}

void JoinJob::Run::join(Trap& trap)
{
    trap.at(108, [this] { controls().setBusy(true); });
    m_staging.stage(trap);
    walk(trap);
    m_staging.removeStaged(trap);
    tellOutcome(trap);
}

// Reads the list once, entry by entry, then joins what it read. 146 sets
// the walk up and 178 moves on to the next entry; a failed 146 still walks,
// a failed 178 ends the walk.
void JoinJob::Run::walk(Trap& trap)
{
    trap.at(144, [this] { m_soxProgram = m_staging.soxProgram(); });
    const auto firstEntry = [this] {
        m_count = controls().fileCount();
        m_position = 1;
        return m_count >= 1;
    };
    const auto nextEntry = [this] { return ++m_position <= m_count; };
    for (bool more = trap.when(146, firstEntry); more; more = trap.value(178, nextEntry).value_or(false)) {
        trap.at(148, [this] { readEntry(); });
        if (trap.when(150, [this] { return m_position == 1; }))
            chooseOutput(trap);
        trap.at(166, [this] { m_outputPath = collapseDoubledSeparators(m_outputPath); });
        trap.at(168, [this] { bar().setValue(double(m_position) / m_count * 100.0); });
        trap.at(170, [this] { bar().setText(QStringLiteral("Processing: ") + fileNameOf(m_currentEntry)); });
        trap.at(172, [] { QCoreApplication::processEvents(); });
        trap.at(174, [this] { m_inputs << m_currentEntry; });
        trap.at(176, [this] { endIfCutShort(m_pause.wait(m_job.m_entryPause)); });
    }
    trap.at(180, [this] { m_output = std::make_unique<OutputFile>(m_outputPath); });
    trap.at(182, [this] { runJoin(); });
}

// The first entry names the output and gives the bitrate. 154 and 162 skip
// the statements after them only when they ran: a failed one goes on with
// the next statement, as every failed statement does.
void JoinJob::Run::chooseOutput(Trap& trap)
{
    const QString joinedName = QStringLiteral("Joined.mp3");
    const bool inChosenFolder =
        trap.when(152, [this] { return controls().saveToFolderSelected(); })
        && trap.at(154, [&] { m_outputPath = joinPath(controls().outputFolderText(), joinedName); });
    if (!inChosenFolder && trap.when(156, [this] { return controls().saveBesideFirstFile(); }))
        trap.at(158, [&] { m_outputPath = joinPath(folderOf(m_currentEntry), joinedName); });

    const bool fromChoice =
        trap.when(160, [this] { return controls().bitrateChoicePosition() > 0; })
        && trap.at(162, [this] {
               m_bitrateText = probe().bitrateForChoice(controls().bitrateChoiceText(), m_currentEntry);
           });
    if (!fromChoice)
        trap.at(164, [this] { m_bitrateText = probe().bitrateOfFile(m_currentEntry); });
}

void JoinJob::Run::tellOutcome(Trap& trap)
{
    trap.at(196, [this] { controls().setBusy(false); });
    trap.at(198, [this] { bar().setValue(0); });
    trap.at(200, [this] { bar().setText(ProgressDisplay::restingText()); });
    const bool done = trap.when(202, [this] { return m_joined && pathExists(m_outputPath); })
                      && trap.at(204, [this] { message(QStringLiteral("Done.")); });
    if (!done) {
        trap.at(206, [this] {
            const QString why =
                m_failureReason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + m_failureReason;
            message(QStringLiteral("Join fail.") + why, UserDialogs::Icon::Warning);
        });
    }
}

JoinJob::Run::Check JoinJob::Run::checkList()
{
    if (controls().fileCount() == 0)
        return Check::Missing;
    return refuseIf(listProblem());
}

JoinJob::Run::Check JoinJob::Run::checkOutputFolder()
{
    if (!folderExists(controls().outputFolderText()))
        return Check::Missing;
    return refuseIf(outputFolderProblem());
}

// A problem found is told in plain words.
JoinJob::Run::Check JoinJob::Run::refuseIf(const QString& problem)
{
    if (problem.isEmpty())
        return Check::Passed;
    message(problem, UserDialogs::Icon::Warning);
    return Check::Refused;
}

QString JoinJob::Run::listProblem() const
{
    for (int position = 1; position <= controls().fileCount(); ++position) {
        const QString entry = controls().fileAt(position);
        if (isPlaylistName(entry))
            return playlistProblem(entry);
        if (exceedsSystemPathLimit(entry))
            return tooLongProblem(entry);
    }
    return {};
}

// The folder that is to receive Joined.mp3; empty when no save option is
// selected (the join then fails at the tool).
QString JoinJob::Run::chosenOutputFolder() const
{
    if (controls().saveToFolderSelected())
        return controls().outputFolderText();
    if (controls().saveBesideFirstFile())
        return folderOf(controls().fileAt(1));
    return {};
}

// The folder that is to receive the result must take a new file: one is
// made and removed there. Permission bits alone do not tell (a read-only
// mount, an access list, a full disk).
QString JoinJob::Run::outputFolderProblem() const
{
    const QString folder = chosenOutputFolder();
    if (folder.isEmpty())
        return {};
    const QString reason = OutputFile::whyFolderTakesNoFile(folder);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Cannot write to the folder \"%1\": %2. Please save the result to a folder "
                          "you can write to.")
        .arg(folder, reason);
}

// The list may have changed since the walk began: an entry that is gone is
// never read; the statement fails and the join ends in its outcome.
void JoinJob::Run::readEntry()
{
    m_currentEntry.clear();
    if (m_position > controls().fileCount()) {
        const QString gone = QStringLiteral("The list changed during the join: file %1 of %2 is no longer "
                                            "in it.")
                                 .arg(m_position)
                                 .arg(m_count);
        if (m_failureReason.isEmpty())
            m_failureReason = gone;
        failStep(gone);
    }
    m_currentEntry = controls().fileAt(m_position);
}

void JoinJob::Run::runJoin()
{
    // A tool that could not be found was reported by its own statement.
    const QString ffmpegProgram = m_staging.ffmpegProgram();
    if (!m_output || m_soxProgram.isEmpty() || ffmpegProgram.isEmpty() || !m_failureReason.isEmpty())
        return;
    refusePlaylists();
    JoinPipeline tools(ffmpegProgram, m_soxProgram, m_inputs, m_bitrateText, m_output->temporaryPath());
    if (m_job.m_toolProgress)
        tools.setProgressListener(m_job.m_toolProgress);
    const RunResult result = m_runner.runAndWait(tools, &bar(), bar().text(), int(std::nearbyint(bar().value())),
                                                 m_count);
    endIfCutShort(!result.interrupted);
    // Success is the tools' own: every input decoded, sox ended with exit
    // code 0, and a file was written in this run.
    if (!result.succeeded())
        m_failureReason = result.failureReason();
    else if (!m_cancelled)
        m_joined = m_output->commit(&m_failureReason);
    m_output->discard();
}

// The list was checked for playlists before the walk; an entry dragged into
// the walked part of the list since then is checked here.
void JoinJob::Run::refusePlaylists() const
{
    for (const QString& input : m_inputs) {
        if (isPlaylistName(input))
            failStep(playlistProblem(input));
    }
}

JoinJob::JoinJob(JoinControls& controls, UserDialogs& dialogs, QString programFolder)
    : m_controls(controls), m_dialogs(dialogs), m_programFolder(std::move(programFolder))
{
}

JoinJob::~JoinJob()
{
    cancel();
}

void JoinJob::start()
{
    Run run(*this);
    run.execute();
}

bool JoinJob::isJoining() const
{
    return m_joining;
}

void JoinJob::cancel()
{
    if (m_current)
        m_current->cancel();
}

void JoinJob::setEntryPause(std::chrono::milliseconds pause)
{
    m_entryPause = pause;
}

} // namespace tessaloop
