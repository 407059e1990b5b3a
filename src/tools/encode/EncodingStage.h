#pragma once

#include "tools/Waitable.h"
#include "tools/encode/HeldAudio.h"
#include "tools/encode/PieceConsumer.h"
#include "tools/encode/PieceCuts.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QProcess;

namespace tessaloop {

class DecodedStreamPipe;
class SoxEncoder;

// What the encoding stage of a join is given.
struct EncodingSetup {
    QString soxProgram;
    QString bitrateText; // the join's chosen bitrate, for sox's -C
    int encoders = 1;    // how many sox at once
    // With one encoder: the file it writes. With more, the pieces go to the
    // stage's PieceConsumer, which writes them.
    QString outputPath;
    // With more than one encoder: how the stream is cut.
    PieceLayout layout;
    bool followProgress = false; // tell progress() as the encoders go
};

// The encoding stage of a join: the decoded stream (formats/DecoderStream.h)
// encoded to MP3 by sox.
//
// With one encoder, the writer's standard output is sox's standard input,
// and sox writes the output file: one encode of the whole, as a join has
// always made it.
//
// With more, the stream comes through a pipe of the stage's own and is cut
// into pieces on frame boundaries of the whole as it comes (PieceCuts); as
// many sox as there are encoders run at once, each encoding one piece with
// its lead-in and run-on onto its standard output, and the encoded pieces
// are handed to the PieceConsumer in stream order. Where the consumer finds
// no frame at which a piece can follow the one before, the piece is encoded
// again with a lead-in that reaches back to the start of the piece before
// it: its frames are then that piece's own, byte for byte, up to where it
// takes over, and it follows it at the first.
//
// The audio is held in memory from the start of the last piece handed on,
// so that it can be encoded again, to as far as the encoders in flight
// need: at most heldLimit() bytes. Beyond that the pipe is not read, and the
// writer waits. Nothing of the audio is ever written to a file.
//
// It fails when a sox fails (its own words), when the consumer refuses a
// piece, or when it cannot make its pipe; every sox is then ended at once.
// Its work is all on the event loop: nothing in it waits for a process.
class EncodingStage : public QObject, public Waitable {
    Q_OBJECT
public:
    // consumer: where the pieces go with more than one encoder; it must
    // outlive the stage.
    explicit EncodingStage(EncodingSetup setup, PieceConsumer* consumer = nullptr);
    ~EncodingStage() override;

    // Makes the stage the reader of writer's standard output: after the
    // writer is set up (ToolProcess::prepare, whose child modifier would
    // replace the stage's) and before either is started. The stage is
    // started first, and lives until the writer has started.
    void takeStreamFrom(QProcess& writer);

    // Starts the first sox; false when it could not start (result() says why).
    bool start() override;
    bool isRunning() const override;
    // Ends every sox at once and stops reading the stream.
    void kill() override;
    ToolResult result() override;

    // With one encoder: the writer stopped because sox stopped reading (it
    // lost its reader), so sox ended before all the audio was joined.
    void noteWriterLostItsReader() { m_writerLostItsReader = true; }

    // The seconds of the stream the encoders have read so far, each part
    // counted once; while progress is followed.
    double secondsEncoded() const;
    // The most audio held at once so far, and its bound, in bytes.
    qint64 peakHeldBytes() const { return m_peakHeld; }
    qint64 heldLimit() const;

signals:
    void progress(double secondsEncoded);
    // Once, when it has failed (result() says why); every sox has ended.
    void failed();
    // Once, when it has ended by itself: all encoded, or failed.
    void ended();

private:
    struct Piece;

    bool startSingle();
    void audioArrived();
    void streamEnded();
    void cutWhatHasCome();
    void startWaitingPieces();
    bool startPiece(Piece& piece, bool confirmStart);
    void feed(Piece& piece);
    void pieceEncoded(Piece& piece);
    void handOn();
    void encodeAgain(Piece& piece, const Piece& before);
    void finishIfDone();
    void fail(const QString& why);
    void end();
    void readOnlyWhatIsBounded();
    int encodersRunning() const;
    qint64 streamSamples() const;

    EncodingSetup m_setup;
    PieceConsumer* m_consumer;
    PieceCuts m_cuts;
    std::unique_ptr<SoxEncoder> m_single;
    HeldAudio m_audio;
    std::unique_ptr<DecodedStreamPipe> m_pipe;
    std::vector<std::unique_ptr<Piece>> m_pieces;
    std::size_t m_nextToHandOn = 0;
    qint64 m_keptFrom = 0; // the stream byte from which the audio is kept
    qint64 m_peakHeld = 0;
    bool m_streamEnded = false;
    bool m_started = false;
    bool m_ended = false;
    bool m_killed = false;
    bool m_writerLostItsReader = false;
    QString m_failure;
    ToolResult m_failedRun; // of the sox that failed, when one did
};

} // namespace tessaloop
