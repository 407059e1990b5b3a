#pragma once

#include "tools/Waitable.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>

namespace tessaloop {

// One sox encoding the decoder's raw audio from its standard input into MP3
// (SoxEncoding.h): into a file, or onto its standard output, which is then
// kept whole for frames(). Set up as every tool process (ToolProcess), so
// it ends with the program. Its error output is read as it comes while it
// shows progress, and only its end is kept.
class SoxEncoder : public QObject {
    Q_OBJECT
public:
    // outputPath empty: the frames come on standard output.
    SoxEncoder(const QString& soxProgram, const QString& bitrateText, const QString& outputPath,
               bool followProgress);
    ~SoxEncoder() override;

    // The process, for connecting its standard input before start().
    QProcess& process() { return m_process; }

    // Starts sox and waits, with events running, until it has started; false
    // when it could not start (result() says why).
    bool start();
    // Starts sox without waiting: a failure to start comes as finished(),
    // from the event loop.
    void launch();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Ends sox at once and reaps it.
    void kill();

    // The seconds of audio sox has read so far, while progress is followed.
    double secondsRead() const { return m_secondsRead; }
    // The MPEG frames sox wrote on its standard output so far.
    const QByteArray& frames() const { return m_frames; }
    QByteArray takeFrames() { return std::exchange(m_frames, {}); }

    // How its run ended, with encoderFailure() as its failure.
    // endedBeforeTheAudio as for encoderFailure().
    ToolResult result(bool endedBeforeTheAudio = false);

signals:
    void progressed();
    // It ended, or it could not start after launch().
    void finished();

private:
    void readErrors();

    QProcess m_process;
    bool m_followsProgress = false;
    bool m_toStandardOutput = false;
    bool m_killed = false;
    bool m_confirmingStart = false;
    QString m_startFailure;
    QByteArray m_errors;
    QByteArray m_frames;
    double m_secondsRead = 0;
};

} // namespace tessaloop
