#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tessaloop {

class JoinControls;
class UserDialogs;

// "Start Joining": joins the window's FileList into one "Joined.mp3",
// keeping the window alive, and tells the user the outcome. The decoder and
// sox start with the first entry and work while the walk goes on; the
// joined file is then finished (exact length, tags, a chapter per input) and
// put in place of any older one.
class JoinJob {
public:
    // programFolder is where a bundled "tools" folder would lie.
    JoinJob(JoinControls& controls, UserDialogs& dialogs, QString programFolder);
    ~JoinJob();

    // Runs one join; returns when it is over. A call while a join runs
    // (from pumped events) does nothing.
    void start();
    bool isJoining() const;

    // Ends a running join at once, as when the window closes: stops the
    // running tool, removes the private folder and any partial output. The
    // running start() then returns without its later statements or messages.
    void cancel();

    // The pause after each entry (one second). Benchmarks, tests and the
    // join without a window shorten it.
    void setEntryPause(std::chrono::milliseconds pause);

    // Whether Joined.mp3 gets a chapter per input (it does unless told).
    void setChapters(bool chapters) { m_chapters = chapters; }
    // The integrated loudness in LUFS each input is brought to; none (as the
    // window joins) leaves every input at its own.
    void setLevel(std::optional<double> level) { m_level = level; }

    // Told as the tools join: the entry being decoded (from 0) and how much
    // of it is joined, from 0 to 1. The window shows its own counter
    // instead; the join without a window shows this.
    using ToolProgress = std::function<void(qsizetype entry, double entryDone)>;
    void setToolProgress(ToolProgress progress) { m_toolProgress = std::move(progress); }

private:
    class Run;
    JoinControls& m_controls;
    UserDialogs& m_dialogs;
    QString m_programFolder;
    std::chrono::milliseconds m_entryPause{1000};
    ToolProgress m_toolProgress;
    bool m_chapters = true;
    std::optional<double> m_level;
    bool m_joining = false;
    Run* m_current = nullptr;
};

} // namespace tessaloop
