#pragma once

#include "common/JoinOptions.h"
#include "join/LastStep.h"
#include "tools/JoinProgress.h"

#include <QObject>
#include <QString>

#include <chrono>

namespace tessaloop {

class JoinControls;
class UserDialogs;

// "Start Joining": joins the window's FileList into one "Joined.mp3",
// keeping the window alive, and tells the user the outcome. The decoder and
// sox start with the first entry and work while the walk goes on; the
// joined file is then finished (exact length, tags, a chapter per input) and
// put in place of any older one.
class JoinJob : public QObject {
    Q_OBJECT
public:
    // How the last join ended: the joined file, or why it failed.
    struct Outcome {
        QString joinedPath; // the joined file; empty when the join failed
        QString failure;    // why it failed, where the reason is known
        bool joined() const { return !joinedPath.isEmpty(); }
    };

    // programFolder is where a bundled "tools" folder would lie.
    JoinJob(JoinControls& controls, UserDialogs& dialogs, QString programFolder);
    ~JoinJob() override;

    // Runs one join; returns when it is over. A call while a join runs
    // (from pumped events) does nothing.
    void start();
    bool isJoining() const;

    // Ends a running join at once, as when the window closes: stops the
    // running tool, removes the private folder and any partial output. The
    // running start() then returns without its later statements or messages.
    // Once the new Joined.mp3 is in place (LastStep::InPlace) the join has
    // succeeded: a cancel ends only what is left, and outcome() names the
    // joined file.
    void cancel();

    // The pause after each entry (one second). Benchmarks, tests and the
    // join without a window shorten it.
    void setEntryPause(std::chrono::milliseconds pause);

    // Chapters and level (the window joins with the defaults).
    void setOptions(const JoinOptions& options) { m_options = options; }

    // The outcome of the last join that ran to its end, or that was
    // cancelled after its rename.
    const Outcome& outcome() const { return m_outcome; }

signals:
    // Told as the tools join (JoinProgress::input is the entry, from 0).
    // The window's bar shows its own counter; the window's dock and the
    // join without a window show this. The tools tell it only while
    // something is connected.
    void progress(const tessaloop::JoinProgress& progress);

    // Told as a join reaches its outcome, before the box that shows it
    // opens: text is the box's text ("Done.", or "Join fail." and why).
    void outcomeReached(const QString& text);

    // Each step from the end of the tools to Joined.mp3 in place, as it
    // begins: what a cancel then stops, and from when on it stops nothing.
    void lastStepReached(tessaloop::LastStep step);

private:
    class Attempt;
    JoinControls& m_controls;
    UserDialogs& m_dialogs;
    QString m_programFolder;
    std::chrono::milliseconds m_entryPause{1000};
    JoinOptions m_options;
    Outcome m_outcome;
    bool m_joining = false;
    Attempt* m_current = nullptr;
};

} // namespace tessaloop
