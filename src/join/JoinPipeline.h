#pragma once

#include "join/AudioPipe.h"
#include "join/ToolRun.h"

#include <QProcess>
#include <QStringList>

#include <functional>

namespace tessaloop {

// The tool phase of a join. ffmpeg decodes the inputs one after the other,
// in list order, each without its encoder delay and padding and brought to
// 48000 Hz stereo, into one pipe; sox reads the pipe and encodes the joined
// audio into the output at the chosen bitrate. One input is open at a time,
// every command line names one file, and nothing is written to disk but the
// output, whatever the length of the list or of an input.
//
// It fails when an input cannot be decoded (the reason names the file) or
// when sox fails (its own last words); an output sox may have begun is then
// the caller's to discard.
class JoinPipeline : public ToolRun {
public:
    // Told as the tools go: the input being decoded (from 0) and the seconds
    // of joined audio sox has encoded so far.
    using Progress = std::function<void(qsizetype input, double secondsJoined)>;

    JoinPipeline(QString ffmpegProgram, QString soxProgram, QStringList inputs, QString bitrateText,
                 QString outputPath);
    ~JoinPipeline() override;

    // Asks sox for its progress and passes it on; before start().
    void setProgressListener(Progress listener);

    bool start() override;
    bool isRunning() const override;
    void kill() override;
    RunResult result() override;

private:
    void startNextDecoder();
    void decoderFinished();
    void decoderFailedToStart();
    void encoderFinished();
    void failDecoding(const QString& why);
    void readEncoderProgress();
    void tellProgress();
    bool decoderRunning() const { return m_decoder.state() != QProcess::NotRunning; }

    QString m_ffmpegProgram;
    QStringList m_inputs;
    AudioPipe m_pipe;
    QProcess m_encoder;
    QProcess m_decoder;
    qsizetype m_decoding = -1; // the input being decoded
    bool m_encoderEnded = false;
    bool m_killed = false;
    QString m_decodeFailure;
    QString m_startFailure;
    Progress m_progress;
    QByteArray m_encoderErrors; // read as it comes while progress is followed
    double m_secondsJoined = 0;
};

} // namespace tessaloop
