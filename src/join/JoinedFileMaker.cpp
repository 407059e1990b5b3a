#include "join/JoinedFileMaker.h"

#include "common/Paths.h"
#include "tools/BitrateProbe.h"
#include "tools/CommandRunner.h"
#include "join/JoinChecks.h"
#include "join/JoinRun.h"
#include "finish/OutputFile.h"
#include "common/ProgressDisplay.h"
#include "tools/ToolArguments.h"
#include "tools/ToolStaging.h"

#include <cmath>

namespace tessaloop {

JoinedFileMaker::JoinedFileMaker(CommandRunner& runner) : m_runner(runner) {}

JoinedFileMaker::~JoinedFileMaker() = default;

// An entry dragged into the walked part of the list since the check for
// playlists is never opened.
void JoinedFileMaker::handOver(const QString& entry, const Choices& choices, const QString& firstEntry)
{
    if (!m_started)
        start(choices, firstEntry);
    if (isPlaylistName(entry)) {
        fail(playlistProblem(entry));
        if (m_tools)
            m_tools->kill();
    }
    if (m_tools)
        m_tools->addInput(entry);
}

void JoinedFileMaker::start(const Choices& choices, const QString& firstEntry)
{
    m_started = true;
    m_chapters = choices.chapters;
    if (const QString problem = whyToolsCannotStart(choices, firstEntry); !problem.isEmpty()) {
        fail(problem);
        return;
    }
    if (choices.soxProgram.isEmpty()) {
        fail(choices.soxProblem.isEmpty() ? QStringLiteral("The program \"sox\" cannot be used.")
                                          : choices.soxProblem);
        return;
    }
    OutputFile::removeLeftovers(folderOf(choices.outputPath), choices.inputs);
    m_output = std::make_unique<OutputFile>(choices.outputPath);
    m_tools = std::make_unique<JoinPipeline>(choices.decoderProgram, choices.soxProgram, choices.bitrateText,
                                             m_output->temporaryPath(), choices.level);
    if (choices.progress)
        m_tools->setProgressListener(choices.progress);
    m_tools->setOnInputFailed([this] { fail(m_tools->inputFailure()); });
    m_tools->start();
}

QString JoinedFileMaker::whyToolsCannotStart(const Choices& choices, const QString& firstEntry)
{
    if (choices.outputPath.isEmpty())
        return QStringLiteral("No folder is chosen for the result. Please choose \"Save results to this "
                              "folder:\" or \"Save results in folder of original file\".");
    if (!isBitrate(choices.bitrateText) && !choices.ffmpegProblem.isEmpty())
        return choices.ffmpegProblem;
    if (!isBitrate(choices.bitrateText))
        return QStringLiteral("The bit rate of \"%1\" cannot be read, so \"Same bit rate as input file\" "
                              "cannot follow it. Please choose a bit rate from the list.")
            .arg(firstEntry);
    if (choices.decoderProgram.isEmpty())
        return missingDecoderProblem();
    return {};
}

void JoinedFileMaker::endOfEntries()
{
    if (m_tools)
        m_tools->endInputs();
}

// Success is the tools' own: every input decoded, sox ended well, all the
// audio is in the file it wrote in this run, and the file was finished.
// A join that has failed already ends its tools and what they wrote.
bool JoinedFileMaker::finish(ProgressDisplay& bar, int entryCount)
{
    if (!m_tools)
        return true;
    bool interrupted = false;
    if (!failed()) {
        JoinRun rest(*m_tools, m_output->temporaryPath(), {.chapters = m_chapters});
        const RunResult result =
            m_runner.runAndWait(rest, &bar, bar.text(), int(std::nearbyint(bar.value())), entryCount);
        interrupted = result.interrupted;
        // The user never saw the hidden file the tools wrote: their words
        // name Joined.mp3 instead.
        if (!result.succeeded())
            fail(result.failureReason().replace(m_output->temporaryPath(), m_output->finalPath()));
        else if (!m_cancelled)
            m_joined = m_output->commit(&m_failure);
    }
    m_tools->kill();
    m_output->discard();
    return !interrupted;
}

void JoinedFileMaker::cancel()
{
    m_cancelled = true;
    if (m_tools)
        m_tools->kill();
    if (m_output)
        m_output->discard();
}

void JoinedFileMaker::fail(const QString& reason)
{
    if (failed() || reason.isEmpty())
        return;
    m_failure = reason;
    if (m_onFailure)
        m_onFailure();
}

} // namespace tessaloop
