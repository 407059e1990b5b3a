#include "join/JoinJob.h"

#include "common/Paths.h"
#include "common/Steps.h"
#include "common/UserDialogs.h"
#include "join/BitrateProbe.h"
#include "join/CommandLineLimit.h"
#include "join/CommandRunner.h"
#include "join/InputFormats.h"
#include "join/InterruptibleWait.h"
#include "join/JoinControls.h"
#include "join/OutputFile.h"
#include "join/ProgressDisplay.h"
#include "join/ToolArguments.h"
#include "join/ToolStaging.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace tessaloop {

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
    void runJoin();
    void requireFits(const QStringList& arguments) const;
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
    void message(const char* text, UserDialogs::Icon icon = UserDialogs::Icon::None)
    {
        m_job.m_dialogs.showMessage(QLatin1String(text), icon);
    }
    JoinControls& controls() { return m_job.m_controls; }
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
        step(104, [this] { return controls().fileCount() == 0 ? Flow::goTo(210) : Flow::next(); }),
        step(106, [this] {
            return FolderExists(controls().outputFolderText()) ? Flow::next() : Flow::goTo(208);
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
        step(148, [this] { m_currentEntry = controls().fileAt(m_position); }),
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
        step(204, [this] { message("Done."); return Flow::goTo(212); }),
        step(206, [this] { message("Join fail.", UserDialogs::Icon::Warning); return Flow::goTo(212); }),
        step(208, [this] {
            message("Folder does not exist. Please select another folder.");
            return Flow::goTo(212);
        }),
        step(210, [this] { message("No files added."); }),
        step(212, [this] { m_job.m_joining = false; }),
    };
}

void JoinJob::Run::runJoin()
{
    if (!m_output)
        return;
    refusePlaylists();
    // The format question lists every input too, and is no longer.
    requireFits(joinArguments(m_inputs, m_bitrateText, m_output->temporaryPath()));
    // Inputs of differing formats are joined through converted copies.
    const auto files =
        InputFormats(m_runner, m_soxProgram).uniformInputs(m_inputs, m_staging.privateFolder());
    if (!files || m_cancelled)
        return;
    const QStringList arguments = joinArguments(*files, m_bitrateText, m_output->temporaryPath());
    requireFits(arguments);
    const RunResult result = m_runner.runAndWait(m_soxProgram, arguments, &bar(), bar().text(),
                                                 int(std::nearbyint(bar().value())), m_count);
    endIfCutShort(!result.interrupted);
    // Success is sox's own: exit code 0 and a file written in this run.
    m_joined = result.succeeded() && !m_cancelled && m_output->commit();
    m_output->discard();
}

// A start that the system refuses says nothing of why; this says it first.
void JoinJob::Run::requireFits(const QStringList& arguments) const
{
    if (const QString tooLong = CommandLineLimit::check(m_soxProgram, arguments); !tooLong.isEmpty())
        failStep(tooLong);
}

// sox opens the entries of a playlist among its inputs, and fetches a web
// address entry through a shell command line built from it: an entry can
// run any command. No sox run may see one.
void JoinJob::Run::refusePlaylists() const
{
    for (const QString& input : m_inputs) {
        if (isSoxPlaylistName(input))
            failStep(QStringLiteral("\"%1\" is a playlist: sox would read the files it lists. Remove "
                                    "it from the list and add the audio files themselves.")
                         .arg(input));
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
