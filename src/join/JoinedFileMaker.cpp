#include "join/JoinedFileMaker.h"

#include "common/Paths.h"
#include "tools/BackgroundTask.h"
#include "tools/BitrateProbe.h"
#include "tools/CommandRunner.h"
#include "join/BitrateChoices.h"
#include "join/JoinChecks.h"
#include "join/PlaylistName.h"
#include "join/SplicedPieces.h"
#include "finish/FinishJoinedFile.h"
#include "finish/OutputFile.h"
#include "common/ProgressDisplay.h"
#include "tools/ToolArguments.h"
#include "tools/ToolProblems.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace tessaloop {

JoinedFileMaker::JoinedFileMaker(CommandRunner& runner) : m_runner(runner) {}

JoinedFileMaker::~JoinedFileMaker() = default;

void JoinedFileMaker::start(const Setup& setup)
{
    m_started = true;
    m_options = setup.options;
    if (const QString problem = whyToolsCannotStart(setup); !problem.isEmpty()) {
        fail(problem);
        return;
    }
    OutputFile::removeLeftovers(folderOf(setup.outputPath), setup.inputs);
    m_output = std::make_unique<OutputFile>(setup.outputPath);
    const EncodingSetup encoding = encodingSetup(setup);
    if (encoding.encoders > 1) {
        m_splicedFile.setFileName(m_output->temporaryPath());
        // Unbuffered: a write that fails (a full disk) fails the splice at once.
        if (!m_splicedFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            fail(QStringLiteral("\"%1\" cannot be written: %2.")
                     .arg(m_output->finalPath(), m_splicedFile.errorString()));
            m_output->discard();
            return;
        }
        m_pieces = std::make_unique<SplicedPieces>(m_splicedFile);
    }
    m_tools = std::make_unique<JoinPipeline>(setup.decoderProgram, encoding, m_pieces.get(), setup.options);
    if (setup.followProgress)
        connect(m_tools.get(), &JoinPipeline::progress, this, &JoinedFileMaker::progress);
    connect(m_tools.get(), &JoinPipeline::inputFailed, this, [this] { fail(m_tools->inputFailure()); });
    m_toolsStarted = m_tools->start();
}

// With one encoder, sox writes the partial file itself, as one encode of
// the whole; with more, their pieces are spliced into it.
EncodingSetup JoinedFileMaker::encodingSetup(const Setup& setup)
{
    const int jobs = setup.options.jobs > 0 ? setup.options.jobs : QThread::idealThreadCount();
    EncodingSetup encoding;
    encoding.soxProgram = setup.soxProgram;
    encoding.bitrateText = setup.bitrateText;
    encoding.encoders = std::max(jobs, 1);
    encoding.followProgress = setup.followProgress;
    if (encoding.encoders == 1)
        encoding.outputPath = m_output->temporaryPath();
    else
        encoding.layout = splicedPieceLayout();
    return encoding;
}

// An entry dragged into the walked part of the list since the check for
// playlists is never opened.
void JoinedFileMaker::handOver(const QString& entry)
{
    if (isPlaylistName(entry)) {
        fail(playlistProblem(entry));
        if (m_tools)
            m_tools->kill();
    }
    if (m_tools)
        m_tools->addInput(entry);
}

QString JoinedFileMaker::whyToolsCannotStart(const Setup& setup)
{
    if (setup.outputPath.isEmpty())
        return QStringLiteral("No folder is chosen for the result. Please choose \"Save results to this "
                              "folder:\" or \"Save results in folder of original file\".");
    if (!isBitrate(setup.bitrateText) && !setup.ffmpegProblem.isEmpty())
        return setup.ffmpegProblem;
    if (!isBitrate(setup.bitrateText))
        return QStringLiteral("The bit rate of \"%1\" cannot be read, so \"Same bit rate as input file\" "
                              "cannot follow it. Please choose a bit rate from the list.")
            .arg(setup.firstEntry);
    if (setup.decoderProgram.isEmpty())
        return missingDecoderProblem();
    if (setup.soxProgram.isEmpty())
        return setup.soxProblem.isEmpty() ? QStringLiteral("The program \"sox\" cannot be used.") : setup.soxProblem;
    return {};
}

void JoinedFileMaker::endOfEntries()
{
    if (m_tools)
        m_tools->endInputs();
}

// Success is the tools' own: every input decoded, sox ended well, all the
// audio is in the file it wrote in this run, and the file was finished and
// put on the disk. The rest of the tools' run is waited for, then what sox
// wrote is finished (its tag, chapters and Info frame) and flushed to the
// disk, each on a thread of its own, with one waiting counter on the bar
// through all three; a cancel is seen all the while, and waits for the
// thread in hand to return. A join that has failed already ends its tools
// and what they wrote.
bool JoinedFileMaker::finish(ProgressDisplay& bar, int entryCount)
{
    if (!m_tools)
        return true;
    bool interrupted = false;
    if (!failed()) {
        ToolResult result = m_tools->result();
        if (m_toolsStarted) {
            WaitCounter counter{&bar, bar.text(), int(std::nearbyint(bar.value())), entryCount};
            result = m_runner.waitFor(*m_tools, counter);
            m_splicedFile.close();
            if (result.succeeded()) {
                result = runStep(LastStep::Finishing, counter,
                                 [path = m_output->temporaryPath(), inputs = m_tools->decodedInputs(),
                                  options = m_options, loudness = m_tools->joinedLoudness()] {
                                     return finishJoinedFile(path, inputs, options, loudness);
                                 });
            }
            if (result.succeeded())
                result = runStep(LastStep::Flushing, counter, [output = m_output.get()] { return output->flush(); });
            CommandRunner::endWaiting(counter);
        }
        interrupted = result.interrupted;
        // The user never saw the hidden file the tools wrote: their words
        // name Joined.mp3 instead.
        if (!result.succeeded())
            fail(whyFailed(result).replace(m_output->temporaryPath(), m_output->finalPath()));
        else
            putInPlace();
    }
    m_tools->kill();
    m_splicedFile.close();
    m_output->discard();
    return !interrupted;
}

ToolResult JoinedFileMaker::runStep(LastStep step, WaitCounter& counter, std::function<QString()> work)
{
    emit lastStepReached(step);
    BackgroundTask task(std::move(work));
    return m_runner.runAndWait(task, counter);
}

// The rename is where the join succeeds. A cancel (a signal, the window's
// close) that came before it stops the join, so the events are looked at
// once more; one that comes after finds the join done.
void JoinedFileMaker::putInPlace()
{
    emit lastStepReached(LastStep::Renaming);
    QCoreApplication::processEvents();
    if (m_cancelled)
        return;
    m_joined = m_output->commit(&m_failure);
    if (m_joined)
        emit lastStepReached(LastStep::InPlace);
}

// A failure to write, whatever words the tool found for it, is a full or
// read-only disk when the output's disk is now one. The partial file is
// still held open here: what sox wrote of it still takes its room, even
// when sox removed its name on failing.
QString JoinedFileMaker::whyFailed(const ToolResult& result) const
{
    if (result.started && !result.interrupted && !m_tools->failedAtAnInput()) {
        const QString problem = OutputFile::diskProblem(QFileInfo(m_output->temporaryPath()).absolutePath());
        if (!problem.isEmpty())
            return problem;
    }
    return result.failureReason();
}

void JoinedFileMaker::cancel()
{
    m_cancelled = true;
    if (m_tools)
        m_tools->kill();
    m_splicedFile.close();
    if (m_output)
        m_output->discard();
}

void JoinedFileMaker::fail(const QString& reason)
{
    if (failed() || reason.isEmpty())
        return;
    m_failure = reason;
    emit failureFound();
}

} // namespace tessaloop
