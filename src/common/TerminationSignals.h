#pragma once

#include <QObject>

class QSocketNotifier;

namespace tessaloop {

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, a closed terminal) arrive in the
// event loop as arrived(), so that a running join can end as a cancel ends
// it, with its tools stopped and its partial files removed, before the
// program ends as the signal would have ended it. A signal that was ignored
// when the program started (nohup) stays ignored. One watch at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The signal that arrived last; 0 when none did.
    int received() const { return m_received; }

    // Reads the signals that arrived since the event loop last looked,
    // telling arrived() for each: one that came after the last event a join
    // saw is not lost.
    void readPending();
    // The signals take their default action again (they end the program);
    // one that arrived before is read as readPending() reads it. A later
    // call does nothing.
    void stopWatching();

    // Ends the program with the status the signal gives when nothing catches
    // it (for a shell: 128 + its number).
    [[noreturn]] static void endAsSignalled(int signal);

signals:
    void arrived(int signal);

private:
    void restoreDefaults();

    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
    bool m_restored = false;
};

// Writing to a pipe whose reader has gone (... | head) fails with an error
// instead of ending the program. Tool processes start with the system's
// default again.
void ignoreBrokenPipes();

} // namespace tessaloop
