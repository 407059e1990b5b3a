#pragma once

#include "common/JoinOptions.h"
#include "tools/DecoderReports.h"
#include "tools/JoinProgress.h"
#include "tools/JoinedInput.h"
#include "tools/Waitable.h"
#include "tools/encode/EncodingStage.h"

#include <QList>
#include <QProcess>
#include <QStringList>

#include <optional>

namespace tessaloop {

// The tool phase of a join: one decoder process (tessaloop-decode) takes the
// inputs one by one as they are handed to it, and decodes each in turn, in
// list order, without its encoder delay and padding and brought to 48000 Hz
// stereo, into one pipe; the encoding stage (encode/EncodingStage.h) reads
// the pipe and encodes the joined audio at the chosen bitrate, with one sox
// into the output or with several, in pieces, handed to a PieceConsumer that
// splices them into it. The chain can start before the list is
// complete, so the work goes on while the window walks the list. After each
// input the decoder tells how many sample frames it gave and what its tags
// say; one input is open at a time, whatever the length of the list or of
// an input. Only the decoder ever reads an input.
//
// It fails when an input cannot be decoded (the reason names the file), when
// the decoder stops, or when sox fails (its own words); an output sox may
// have begun is then the caller's to discard.
class JoinPipeline : public QObject, public Waitable {
    Q_OBJECT
public:

    // encoding: how the stage encodes (with followProgress, progress() is
    // told); pieces: where its pieces go with more than one encoder, which
    // must outlive the pipeline. options: how to join (the decoder brings
    // each input to their level).
    JoinPipeline(QString decoderProgram, const EncodingSetup& encoding, PieceConsumer* pieces = nullptr,
                 const JoinOptions& options = {});
    ~JoinPipeline() override;

    // Starts sox and the decoder; after the first call it only says whether
    // they started.
    bool start() override;
    // Hands one more input to the decoder, starting the chain first if
    // needed. Nothing more is decoded once an input has failed.
    void addInput(const QString& input);
    // The list is complete: the decoder ends after its last input.
    void endInputs();

    bool isRunning() const override;
    void kill() override;
    ToolResult result() override;

    // Why the input that inputFailed() told of cannot be read.
    QString inputFailure() const;

    // After result(): the run failed at an input (it could not be decoded,
    // or the decoder stopped on it), not at sox.
    bool failedAtAnInput() const { return m_failedAtAnInput; }

    const QStringList& inputs() const { return m_inputs; }
    // The inputs decoded so far, in list order, each with the sample frames
    // at 48000 Hz that it gave and its tags.
    const QList<JoinedInput>& decodedInputs() const { return m_decoded; }
    // The loudness of all the audio the decoder has written so far.
    const std::optional<JoinedLoudness>& joinedLoudness() const { return m_joinedLoudness; }

signals:
    // Told as the tools go; once more, with the last input whole, when the
    // decoder has given every input.
    void progress(const tessaloop::JoinProgress& progress);
    // The decoder reports an input it cannot read; inputFailure() says why.
    void inputFailed();

private:
    enum class Stage { NotStarted, Running, StartFailed };

    void readDecoderReports();
    void takeReport(QByteArrayView line);
    void decoderFinished();
    void encoderFinished();
    void noteEnded();
    void tellProgress();
    bool decoderGaveEverything() const;
    QString decoderFailure() const;
    qsizetype inputInHand() const { return m_decoded.size(); }
    JoinProgress progressNow() const;

    EncodingStage m_encoding;
    QProcess m_decoder;
    Stage m_stage = Stage::NotStarted;
    QStringList m_inputs;
    QList<JoinedInput> m_decoded;
    InputTags m_tagsInHand;    // of the input being decoded, as reported so far
    qint64 m_lengthInHand = 0; // its length as its container tells, 0 if unknown
    qint64 m_framesDecoded = 0;
    std::optional<JoinedLoudness> m_joinedLoudness;
    std::optional<DecoderReport> m_failedInput; // the report of the input that failed
    bool m_inputsEnded = false;
    bool m_killed = false;
    bool m_toldEnded = false;
    bool m_encoderEndedFirst = false; // the decoder was still at work and was killed
    bool m_failedAtAnInput = false;
    QString m_startFailure;
    bool m_followsProgress = false;
    QByteArray m_decoderLine;   // a report line not yet whole
    double m_secondsJoined = 0;
};

} // namespace tessaloop
