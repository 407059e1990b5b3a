#include "cli/HeadlessJoin.h"

#include "cli/ChosenControls.h"
#include "cli/CommandLineInputs.h"
#include "cli/ConsoleProgress.h"
#include "cli/KeptMessages.h"
#include "cli/StandardStreams.h"
#include "common/TerminationSignals.h"
#include "join/JoinEstimate.h"
#include "join/JoinJob.h"

#include <QTimer>

#include <memory>

namespace tessaloop {

// After the path: until it is out a signal is still taken, and then it is
// too late for one as well. From here on a signal ends the program as it
// ends any other.
void HeadlessJoin::tellIfTooLateToStop(TerminationSignals& termination)
{
    termination.stopWatching();
    if (termination.received())
        std::fputs("tessaloop: Too late to stop: the join had already put the new Joined.mp3 in place.\n", m_err);
}

HeadlessJoin::HeadlessJoin(CommandLineOptions options, QString programFolder, FILE* out, FILE* err)
    : m_options(std::move(options)), m_programFolder(std::move(programFolder)), m_out(out), m_err(err)
{
}

int HeadlessJoin::run()
{
    const CollectedInputs collected = collectInputs(m_options, m_err);
    if (!collected.whole)
        return 1;
    const QStringList& inputs = collected.files;
    ChosenControls controls(inputs, m_options);
    KeptMessages messages;
    JoinJob job(controls, messages, m_programFolder);
    job.setEntryPause(std::chrono::milliseconds(0));
    job.setOptions(m_options);

    std::unique_ptr<ConsoleProgress> progress;
    QTimer clockTick;
    if (!m_options.quiet) {
        progress = std::make_unique<ConsoleProgress>(m_err, progressStyleFor(m_err));
        // The sizes serve only the figures that a terminal shows.
        progress->setInputs(inputs, progress->redraws() ? inputSizes(inputs) : QList<qint64>());
        QObject::connect(&job, &JoinJob::progress, [&progress](const JoinProgress& now) { progress->show(now); });
        // The time spent moves on while the tools are quiet.
        QObject::connect(&clockTick, &QTimer::timeout, [&progress] { progress->redraw(); });
        clockTick.start(std::chrono::seconds(1));
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::arrived, [&job] { job.cancel(); });
    emit jobReady(&job);
    job.start();
    clockTick.stop();
    // A signal that came after the last events the join looked at.
    termination.readPending();
    if (progress)
        progress->finish(job.outcome().joined());
    // A signal stopped the join unless Joined.mp3 was in place first.
    if (termination.received() && !job.outcome().joined()) {
        m_endingSignal = termination.received();
        return 128 + m_endingSignal;
    }

    if (const QString& joined = job.outcome().joinedPath; !joined.isEmpty()) {
        // A script reads the path exactly; a person on a terminal safely. A
        // path that does not arrive is a failure, though the file is made.
        const QString failure = writeRecords(m_out, {joined}, '\n');
        tellIfTooLateToStop(termination);
        if (failure.isEmpty())
            return 0;
        printMessages({QStringLiteral("The join is done and its file is kept, but its path could not be written "
                                      "to standard output (%1): %2").arg(failure, joined)},
                      m_err);
        return 1;
    }
    printMessages(messages.texts, m_err);
    return 1;
}

} // namespace tessaloop
