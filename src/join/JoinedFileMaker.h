#pragma once

#include "tools/JoinPipeline.h"

#include <QString>

#include <functional>
#include <memory>

namespace tessaloop {

class CommandRunner;
class OutputFile;
class ProgressDisplay;

// Makes Joined.mp3 out of the entries that a join's walk hands over. The
// decoder and sox start with the first entry, once the output and the
// bitrate are known, and work while the walk goes on; after the walk, what
// is left is waited for, the file is finished (tags, chapters, Info frame)
// and put in place of an older Joined.mp3. What fails is kept as a reason in
// plain words; the first reason stays. A failure known before the walk is
// over (an input the decoder cannot read, a bitrate that cannot be read, a
// tool that cannot be used) is told at once to whoever listens, so that the
// walk can end there.
class JoinedFileMaker {
public:
    // What the first entry fixed, and how to join.
    struct Choices {
        QString outputPath;     // empty: no save option was chosen
        QStringList inputs;     // the list as the walk began: never removed as leftovers
        QString bitrateText;    // for sox's -C
        QString ffmpegProblem;  // why ffmpeg, which reads a bitrate, cannot be used
        QString soxProgram;     // empty: cannot be used, for soxProblem
        QString soxProblem;     // why sox cannot be used, as its load statement said
        QString decoderProgram; // empty: not found
        bool chapters = true;
        std::optional<double> level; // LUFS each input is brought to; none: as it is
        JoinPipeline::Progress progress;
    };

    explicit JoinedFileMaker(CommandRunner& runner);
    ~JoinedFileMaker();

    // Hands one entry over; the first starts the tools with choices, which
    // later entries do not change. firstEntry names the file whose bitrate
    // was read.
    void handOver(const QString& entry, const Choices& choices, const QString& firstEntry);
    // No more entries: the decoder ends after the last.
    void endOfEntries();
    // Waits for the rest, with the waiting counter on bar, then finishes the
    // file and puts it in place. False when the wait was cut short (a cancel,
    // the application quitting).
    bool finish(ProgressDisplay& bar, int entryCount);
    // Ends the tools at once and removes what they wrote.
    void cancel();

    void fail(const QString& reason);
    const QString& failure() const { return m_failure; }
    bool failed() const { return !m_failure.isEmpty(); }
    // Called once, when the first failure is known.
    void setOnFailure(std::function<void()> onFailure) { m_onFailure = std::move(onFailure); }
    bool joined() const { return m_joined; }

private:
    void start(const Choices& choices, const QString& firstEntry);
    static QString whyToolsCannotStart(const Choices& choices, const QString& firstEntry);
    RunResult waitAndFinish(ProgressDisplay& bar, int entryCount);
    QString whyFailed(const RunResult& result) const;

    CommandRunner& m_runner;
    bool m_started = false;
    bool m_toolsStarted = false;
    bool m_chapters = true;
    std::unique_ptr<OutputFile> m_output;
    std::unique_ptr<JoinPipeline> m_tools;
    QString m_failure;
    std::function<void()> m_onFailure;
    bool m_cancelled = false;
    bool m_joined = false;
};

} // namespace tessaloop
