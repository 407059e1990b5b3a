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

// One run of "Start Joining", from its re-entry test to its last step.
class JoinJob::Run {
public:
    explicit Run(JoinJob& job) : m_job(job), m_staging(job.m_programFolder, m_runner) {}

    void execute()
    {
        TrappedSteps(m_job.m_dialogs, {QStringLiteral("Form1"), QStringLiteral("PushButton2_Click")})
            .run(steps(), [this] { return m_cancelled; });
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
    std::vector<Step> steps();
    std::vector<Step> checkSteps();
    std::vector<Step> walkSteps();
    std::vector<Step> outcomeSteps();
    Flow refuseIf(const QString& problem);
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

std::vector<Step> JoinJob::Run::steps()
{
    std::vector<Step> all = checkSteps();
    for (auto&& part : {m_staging.stageSteps(), walkSteps(), m_staging.removeSteps(), outcomeSteps()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Step> JoinJob::Run::checkSteps()
{
    return {
        step(100, [this] { return m_job.m_joining ? Flow::end() : Flow::next(); }),
        step(102, [this] {
            m_job.m_joining = true;
            m_job.m_current = this;
            m_owner = true;
        }),
        step(104, [this] {
            if (controls().fileCount() == 0)
                return Flow::goTo(210);
            return refuseIf(listProblem());
        }),
        step(106, [this] {
            if (!FolderExists(controls().outputFolderText()))
                return Flow::goTo(208);
            return refuseIf(outputFolderProblem());
        }),
        step(108, [this] { controls().setBusy(true); }),
    };
}

std::vector<Step> JoinJob::Run::walkSteps()
{
    const QString joinedName = QStringLiteral("Joined.mp3");
    return {
        step(144, [this] { m_soxProgram = m_staging.soxProgram(); }),
        step(146, [this] {
            m_count = controls().fileCount();
            m_position = 1;
            return m_count < 1 ? Flow::goTo(180) : Flow::next();
        }),
        step(148, [this] { readEntry(); }),
        step(150, [this] { return m_position != 1 ? Flow::goTo(166) : Flow::next(); }),
        step(152, [this] { return controls().saveToFolderSelected() ? Flow::next() : Flow::goTo(156); }),
        step(154, [this, joinedName] {
            m_outputPath = JoinPath(controls().outputFolderText(), joinedName);
            return Flow::goTo(160);
        }),
        step(156, [this] { return controls().saveBesideFirstFile() ? Flow::next() : Flow::goTo(160); }),
        step(158, [this, joinedName] { m_outputPath = JoinPath(FolderOf(m_currentEntry), joinedName); }),
        step(160, [this] { return controls().bitrateChoicePosition() > 0 ? Flow::next() : Flow::goTo(164); }),
        step(162, [this] {
            m_bitrateText = probe().GetBitrateCombo(controls().bitrateChoiceText(), m_currentEntry);
            return Flow::goTo(166);
        }),
        step(164, [this] { m_bitrateText = probe().GetBitrateOfMP3(m_currentEntry); }),
        step(166, [this] { m_outputPath = CollapseBackslashes(m_outputPath); }),
        step(168, [this] { bar().setValue(double(m_position) / m_count * 100.0); }),
        step(170, [this] { bar().setText(QStringLiteral("Processing: ") + FileNameOf(m_currentEntry)); }),
        step(172, [] { QCoreApplication::processEvents(); }),
        step(174, [this] { m_inputs << m_currentEntry; }),
        step(176, [this] { endIfCutShort(m_pause.wait(m_job.m_entryPause)); }),
        step(178, [this] { return ++m_position <= m_count ? Flow::goTo(148) : Flow::next(); }),
        step(180, [this] { m_output = std::make_unique<OutputFile>(m_outputPath); }),
        step(182, [this] { runJoin(); }),
    };
}

std::vector<Step> JoinJob::Run::outcomeSteps()
{
    return {
        step(196, [this] { controls().setBusy(false); }),
        step(198, [this] { bar().setValue(0); }),
        step(200, [this] { bar().setText(ProgressDisplay::restingText()); }),
        step(202, [this] { return m_joined && PathExists(m_outputPath) ? Flow::next() : Flow::goTo(206); }),
        step(204, [this] { message(QStringLiteral("Done.")); return Flow::goTo(212); }),
        step(206, [this] {
            const QString why = m_failureReason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + m_failureReason;
            message(QStringLiteral("Join fail.") + why, UserDialogs::Icon::Warning);
            return Flow::goTo(212);
        }),
        step(208, [this] {
            message(QStringLiteral("Folder does not exist. Please select another folder."));
            return Flow::goTo(212);
        }),
        step(210, [this] { message(QStringLiteral("No files added.")); }),
        step(212, [this] { m_job.m_joining = false; }),
    };
}

// A join that cannot succeed says so before the walk, in plain words, and
// ends there.
Flow JoinJob::Run::refuseIf(const QString& problem)
{
    if (problem.isEmpty())
        return Flow::next();
    message(problem, UserDialogs::Icon::Warning);
    return Flow::goTo(212);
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
        return FolderOf(controls().fileAt(1));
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
// never read; the step fails and the join ends in its outcome.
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
    // A tool that could not be found was reported by its own step.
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
