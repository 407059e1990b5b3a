#include "cli/HeadlessJoin.h"

#include "cli/ChosenControls.h"
#include "cli/CommandLineInputs.h"
#include "cli/ConsoleProgress.h"
#include "cli/KeptMessages.h"
#include "cli/TerminationSignals.h"
#include "join/JoinEstimate.h"
#include "join/JoinJob.h"

#include <QTimer>

#include <memory>

namespace tessaloop {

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
    job.setOptions({.chapters = m_options.chapters, .level = m_options.level});

    std::unique_ptr<ConsoleProgress> progress;
    QTimer clockTick;
    if (!m_options.quiet) {
        progress = std::make_unique<ConsoleProgress>(m_err, isTerminal(m_err));
        // The sizes serve only the figures that a terminal shows.
        progress->setInputs(inputs, progress->isTerminal() ? inputSizes(inputs) : QList<qint64>());
        QObject::connect(&job, &JoinJob::progress, [&progress](const JoinProgress& now) { progress->show(now); });
        // The time spent moves on while the tools are quiet.
        QObject::connect(&clockTick, &QTimer::timeout, [&progress] { progress->redraw(); });
        clockTick.start(std::chrono::seconds(1));
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::arrived, [&job] { job.cancel(); });
    job.start();
    clockTick.stop();
    if (progress)
        progress->finish(job.outcome().joined());
    if (termination.received()) {
        m_endingSignal = termination.received();
        return 128 + m_endingSignal;
    }

    if (const QString& joined = job.outcome().joinedPath; !joined.isEmpty()) {
        // A script reads the path exactly; a person on a terminal safely.
        std::fprintf(m_out, "%s\n", qPrintable(isTerminal(m_out) ? terminalSafe(joined) : joined));
        return 0;
    }
    printMessages(messages.texts, m_err);
    return 1;
}

} // namespace tessaloop
