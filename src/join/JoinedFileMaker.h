#pragma once

#include "common/JoinOptions.h"
#include "join/LastStep.h"
#include "tools/JoinPipeline.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

namespace tessaloop {

class CommandRunner;
class OutputFile;
class SplicedPieces;
class ProgressDisplay;
struct WaitCounter;

// Makes Joined.mp3 out of the entries that a join's walk hands over. The
// decoder and sox start with the first entry, once the output and the
// bitrate are known, and work while the walk goes on; after the walk, what
// is left is waited for, the file is finished (tags, chapters, Info frame)
// and put in place of an older Joined.mp3. What fails is kept as a reason in
// plain words; the first reason stays. A failure known before the walk is
// over (an input the decoder cannot read, a bitrate that cannot be read, a
// tool that cannot be used) is told at once to whoever listens, so that the
// walk can end there.
class JoinedFileMaker : public QObject {
    Q_OBJECT
public:
    // What the first entry fixed, what staging found, and how to join:
    // handed once, when the tools start.
    struct Setup {
        QString outputPath;     // empty: no save option was chosen
        QStringList inputs;     // the list as the walk began: never removed as leftovers
        QString firstEntry;     // the file whose bitrate was read
        QString bitrateText;    // for sox's -C
        QString ffmpegProblem;  // why ffmpeg, which reads a bitrate, cannot be used
        QString soxProgram;     // empty: cannot be used, for soxProblem
        QString soxProblem;     // why sox cannot be used, as its load statement said
        QString decoderProgram; // empty: not found
        JoinOptions options;
        bool followProgress = false; // tell progress() as the tools go
    };

    explicit JoinedFileMaker(CommandRunner& runner);
    ~JoinedFileMaker() override;

    // Starts the tools, before the first entry is handed over.
    void start(const Setup& setup);
    bool started() const { return m_started; }
    // Hands one entry over.
    void handOver(const QString& entry);
    // No more entries: the decoder ends after the last.
    void endOfEntries();
    // Waits for the rest, with the waiting counter on bar, then finishes the
    // file and puts it in place (lastStepReached() tells each step). A
    // cancel before the rename stops it there; after the rename, joined()
    // stays true. False when the wait was cut short (a cancel, the
    // application quitting).
    bool finish(ProgressDisplay& bar, int entryCount);
    // Ends the tools at once and removes what they wrote.
    void cancel();

    void fail(const QString& reason);
    const QString& failure() const { return m_failure; }
    bool failed() const { return !m_failure.isEmpty(); }
    bool joined() const { return m_joined; }

signals:
    // Once, when the first failure is known.
    void failureFound();
    // The input being decoded (from 0) and how much of it is joined, from 0
    // to 1; only when the setup asked for it.
    void progress(const tessaloop::JoinProgress& progress);
    // Each of the last steps as it begins.
    void lastStepReached(tessaloop::LastStep step);

private:
    static QString whyToolsCannotStart(const Setup& setup);
    EncodingSetup encodingSetup(const Setup& setup);
    // Tells step, then runs work on a thread of its own and waits for it.
    ToolResult runStep(LastStep step, WaitCounter& counter, std::function<QString()> work);
    void putInPlace();
    QString whyFailed(const ToolResult& result) const;

    CommandRunner& m_runner;
    bool m_started = false;
    bool m_toolsStarted = false;
    JoinOptions m_options;
    std::unique_ptr<OutputFile> m_output;
    // With several encoders: the partial file, and the pieces spliced into it.
    QFile m_splicedFile;
    std::unique_ptr<SplicedPieces> m_pieces;
    std::unique_ptr<JoinPipeline> m_tools;
    QString m_failure;
    bool m_cancelled = false;
    bool m_joined = false;
};

} // namespace tessaloop
