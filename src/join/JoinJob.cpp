#include "join/JoinJob.h"

#include "common/Paths.h"
#include "common/Product.h"
#include "join/JoinAttempt.h"
#include "join/JoinChecks.h"
#include "tools/ToolLookup.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace tessaloop {

// The handler: its re-entry test, the checks, the join and its outcome;
// every way through it ends at 212, except a call while a join runs.
void JoinJob::Attempt::handle(Trap& trap)
{
    if (!trap.when(100, [this] { return !m_job.m_joining; }))
        return;
    trap.at(102, [this] {
        m_job.m_joining = true;
        m_job.m_current = this;
        m_job.m_outcome = {};
        m_owner = true;
    });
    if (passesChecks(trap)) {
        trap.at(108, [this] { controls().setBusy(true); });
        m_staging.stage(trap);
        walk(trap);
        m_staging.removeStaged(trap);
        tellOutcome(trap);
    }
    trap.at(212, [this] { m_job.m_joining = false; });
}

// A join that cannot succeed says so before the walk and ends there. A
// check that fails to run counts as passed.
bool JoinJob::Attempt::passesChecks(Trap& trap)
{
    return passes(trap, 104, 210, [this] { return listRefusals(controls(), Until::FirstRefusal); })
           && passes(trap, 106, 208, [this] {
                  return outputFolderRefusals(controls(), FolderTrial::makeAFile, Until::FirstRefusal);
              });
}

// The check at line; a refusal is told there, a missing list or folder by
// the statement at missingLine.
bool JoinJob::Attempt::passes(Trap& trap, int line, int missingLine, const std::function<QList<Refusal>()>& check)
{
    const std::optional<Refusal> refusal = trap.value(line, [&]() -> std::optional<Refusal> {
        const QList<Refusal> found = check();
        if (found.isEmpty())
            return std::nullopt;
        if (!found.first().missing)
            message(found.first().text, UserDialogs::Icon::Warning);
        return found.first();
    }).value_or(std::nullopt);
    if (!refusal)
        return true;
    if (refusal->missing)
        trap.at(missingLine, [&] { message(refusal->text); });
    return false;
}

// Reads the list once, entry by entry, and hands each entry to the tools as
// it goes; they work during the pauses. 146 sets the walk up and 178 moves
// on to the next entry; a failed 146 still walks, a failed 178 ends the
// walk. A join that is known to fail ends its walk there, without a pause
// more, and goes on to its outcome.
void JoinJob::Attempt::walk(Trap& trap)
{
    trap.at(144, [this] { m_soxProgram = m_staging.soxProgram(); });
    const auto firstEntry = [this] {
        m_count = controls().fileCount();
        m_inputs = listedFiles(controls());
        m_position = 1;
        return m_count >= 1;
    };
    const auto nextEntry = [this] { return !m_maker.failed() && ++m_position <= m_count; };
    for (bool more = trap.when(146, firstEntry); more; more = trap.value(178, nextEntry).value_or(false)) {
        trap.at(148, [this] { readEntry(); });
        if (trap.when(150, [this] { return m_position == 1; }))
            chooseOutput(trap);
        trap.at(166, [this] { m_outputPath = collapseDoubledSeparators(m_outputPath); });
        trap.at(168, [this] { bar().setValue(double(m_position) / m_count * 100.0); });
        trap.at(170, [this] { bar().setText(QStringLiteral("Processing: ") + fileNameOf(m_currentEntry)); });
        trap.at(172, [] { QCoreApplication::processEvents(); });
        trap.at(174, [this] {
            if (!m_maker.started())
                m_maker.start(setup());
            m_maker.handOver(m_currentEntry);
        });
        if (!m_maker.failed())
            trap.at(176, [this] { endIfCutShort(m_pause.wait(m_job.m_entryPause)); });
    }
    trap.at(180, [this] { m_maker.endOfEntries(); });
    trap.at(182, [this] { endIfCutShort(m_maker.finish(bar(), m_count)); });
}

// The first entry names the output and gives the bitrate. 154 and 162 skip
// the statements after them only when they ran: a failed one goes on with
// the next statement, as every failed statement does.
void JoinJob::Attempt::chooseOutput(Trap& trap)
{
    const QString& joinedName = joinedFileName();
    m_firstEntry = m_currentEntry;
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

void JoinJob::Attempt::tellOutcome(Trap& trap)
{
    trap.at(196, [this] { controls().setBusy(false); });
    trap.at(198, [this] { bar().setValue(0); });
    trap.at(200, [this] { bar().setText(ProgressDisplay::restingText()); });
    const bool done = trap.when(202, [this] { return m_maker.joined() && pathExists(m_outputPath); })
                      && trap.at(204, [this] {
                             m_job.m_outcome.joinedPath = m_outputPath;
                             const QString text = QStringLiteral("Done.");
                             emit m_job.outcomeReached(text);
                             message(text);
                         });
    if (!done) {
        trap.at(206, [this] {
            m_job.m_outcome.failure = m_maker.failure();
            const QString why =
                m_maker.failure().isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + m_maker.failure();
            const QString text = QStringLiteral("Join fail.") + why;
            emit m_job.outcomeReached(text);
            message(text, UserDialogs::Icon::Warning);
        });
    }
}

// The list may have changed since the walk began: an entry that is gone is
// never read; the statement fails and the join ends in its outcome.
void JoinJob::Attempt::readEntry()
{
    m_currentEntry.clear();
    if (m_position > controls().fileCount()) {
        const QString gone = QStringLiteral("The list changed during the join: file %1 of %2 is no longer "
                                            "in it.")
                                 .arg(m_position)
                                 .arg(m_count);
        m_maker.fail(gone);
        failStep(gone);
    }
    m_currentEntry = controls().fileAt(m_position);
}

// A tool that could not be found was told by its own statement.
JoinedFileMaker::Setup JoinJob::Attempt::setup() const
{
    return {.outputPath = m_outputPath,
            .inputs = m_inputs,
            .firstEntry = m_firstEntry,
            .bitrateText = m_bitrateText,
            .ffmpegProblem = m_staging.ffmpegProblem(),
            .soxProgram = m_soxProgram,
            .soxProblem = m_staging.soxProblem(),
            .decoderProgram = findDecoder(m_job.m_programFolder),
            .options = m_job.m_options,
            .followProgress = m_job.isSignalConnected(QMetaMethod::fromSignal(&JoinJob::progress))};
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
    Attempt attempt(*this);
    attempt.execute();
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
