#include "tools/encode/EncodingStage.h"

#include "formats/DecoderStream.h"
#include "tools/encode/DecodedStreamPipe.h"
#include "tools/encode/EncoderInputPipe.h"
#include "tools/encode/SoxEncoder.h"

#include <QProcess>

#include <algorithm>
#include <limits>

namespace tessaloop {

namespace {

constexpr qint64 bytesPerSample = outputChannels * 4; // signed 32-bit, both channels

} // namespace

struct EncodingStage::Piece {
    enum class State { Waiting, Encoding, Encoded, HandedOn };

    explicit Piece(const StreamPiece& plan) : plan(plan) {}

    StreamPiece plan;
    State state = State::Waiting;
    std::optional<qint64> endByte; // of the stream, once the piece's end is known
    std::unique_ptr<SoxEncoder> encoder;
    std::unique_ptr<EncoderInputPipe> input; // into its encoder
    qint64 fed = 0; // the stream byte up to which its sox was given the audio
    bool encodedAgain = false;
    QByteArray frames;
    qint64 samplesDone = 0; // of its own part, for the progress

    qint64 firstByte() const { return plan.firstSample() * bytesPerSample; }
    qint64 ownSamples() const
    {
        return plan.ownEndSample ? *plan.ownEndSample - plan.ownFirstSample : std::numeric_limits<qint64>::max();
    }
};

EncodingStage::EncodingStage(EncodingSetup setup, PieceConsumer* consumer)
    : m_setup(std::move(setup)), m_consumer(consumer), m_cuts(m_setup.layout)
{
    if (m_setup.encoders <= 1 || !m_consumer || !m_setup.layout.isWorkable()) {
        m_setup.encoders = 1;
        m_single = std::make_unique<SoxEncoder>(m_setup.soxProgram, m_setup.bitrateText, m_setup.outputPath,
                                                m_setup.followProgress);
        connect(m_single.get(), &SoxEncoder::progressed, this, [this] { emit progress(secondsEncoded()); });
        connect(m_single.get(), &SoxEncoder::finished, this, [this] { end(); });
        return;
    }
    m_pipe = std::make_unique<DecodedStreamPipe>(m_audio);
    connect(m_pipe.get(), &DecodedStreamPipe::arrived, this, &EncodingStage::audioArrived);
    connect(m_pipe.get(), &DecodedStreamPipe::streamEnded, this, &EncodingStage::streamEnded);
    m_pieces.push_back(std::make_unique<Piece>(m_cuts.first()));
}

EncodingStage::~EncodingStage()
{
    const QSignalBlocker quiet(this);
    kill();
}

void EncodingStage::takeStreamFrom(QProcess& writer)
{
    if (m_single)
        writer.setStandardOutputProcess(&m_single->process());
    else
        m_pipe->handTo(writer);
}

bool EncodingStage::start()
{
    if (m_started)
        return m_failure.isEmpty();
    m_started = true;
    if (m_single) {
        if (m_single->start())
            return true;
        m_failedRun = m_single->result();
    } else if (!m_pipe->failure().isEmpty()) {
        m_failedRun.exitCode = ToolResult::noExitCode;
        m_failedRun.failure = m_pipe->failure();
    } else if (startPiece(*m_pieces.front(), true)) {
        readOnlyWhatIsBounded();
        return true;
    }
    m_failure = m_failedRun.failure;
    m_ended = true;
    return false;
}

bool EncodingStage::isRunning() const
{
    return m_single ? m_single->isRunning() : m_started && !m_ended;
}

void EncodingStage::kill()
{
    m_killed = m_killed || isRunning();
    m_ended = true;
    if (m_single)
        m_single->kill();
    for (const auto& piece : m_pieces) {
        if (piece->input)
            piece->input->close();
        if (piece->encoder)
            piece->encoder->kill();
    }
    if (m_pipe)
        m_pipe->close();
}

ToolResult EncodingStage::result()
{
    if (m_single)
        return m_single->result(m_writerLostItsReader);
    ToolResult result = m_failedRun;
    result.started = result.started || m_started;
    if (!m_failure.isEmpty()) {
        result.failure = m_failure;
    } else if (m_killed) {
        result.crashed = true;
        result.failure = QStringLiteral("sox was stopped before it had joined all the audio.");
    }
    return result;
}

qint64 EncodingStage::heldLimit() const
{
    if (m_single)
        return 0;
    // From the start of the last piece handed on (kept to encode the next
    // one again) to the end of the run-on of the last piece the encoders
    // work on.
    const PieceLayout& layout = m_cuts.layout();
    const qint64 frames = (m_setup.encoders + 1) * layout.pieceFrames + layout.leadInFrames + layout.runOnFrames;
    return frames * samplesPerJoinedFrame * bytesPerSample;
}

double EncodingStage::secondsEncoded() const
{
    if (m_single)
        return m_single->secondsRead();
    qint64 samples = 0;
    for (const auto& piece : m_pieces)
        samples += piece->samplesDone;
    return double(samples) / outputSampleRate;
}

qint64 EncodingStage::streamSamples() const
{
    return m_audio.end() / bytesPerSample;
}

int EncodingStage::encodersRunning() const
{
    return int(std::count_if(m_pieces.begin(), m_pieces.end(),
                             [](const auto& piece) { return piece->state == Piece::State::Encoding; }));
}

void EncodingStage::readOnlyWhatIsBounded()
{
    m_pipe->readUpTo(m_keptFrom + heldLimit());
}

void EncodingStage::audioArrived()
{
    m_peakHeld = std::max(m_peakHeld, m_audio.heldBytes());
    cutWhatHasCome();
    for (const auto& piece : m_pieces)
        feed(*piece);
    startWaitingPieces();
}

// A piece is cut once the audio has come to the end of its run-on: a piece
// after it then has its whole take-over range in the stream.
void EncodingStage::cutWhatHasCome()
{
    while (!m_streamEnded && streamSamples() >= m_cuts.cutAt(m_pieces.back()->plan)) {
        Piece& last = *m_pieces.back();
        const StreamPiece next = m_cuts.cut(last.plan);
        last.endByte = *last.plan.endSample * bytesPerSample;
        m_pieces.push_back(std::make_unique<Piece>(next));
    }
}

// The piece at work when the stream ends is the last, and is given the
// stream to its end.
void EncodingStage::streamEnded()
{
    if (m_ended)
        return;
    m_streamEnded = true;
    Piece& last = *m_pieces.back();
    PieceCuts::end(last.plan, streamSamples());
    last.endByte = m_audio.end();
    for (const auto& piece : m_pieces)
        feed(*piece);
    startWaitingPieces();
}

// The earliest first: a piece encoded again goes before those after it.
void EncodingStage::startWaitingPieces()
{
    for (std::size_t index = m_nextToHandOn; index < m_pieces.size(); ++index) {
        if (m_ended || encodersRunning() >= m_setup.encoders)
            return;
        if (m_pieces[index]->state == Piece::State::Waiting)
            startPiece(*m_pieces[index], false);
    }
}

// The first piece's sox is seen to start (confirmStart); the others' failures
// to start come as their end, from the event loop, so that nothing else runs
// in between.
bool EncodingStage::startPiece(Piece& piece, bool confirmStart)
{
    piece.encoder = std::make_unique<SoxEncoder>(m_setup.soxProgram, m_setup.bitrateText, QString(),
                                                 m_setup.followProgress);
    piece.input = std::make_unique<EncoderInputPipe>();
    piece.state = Piece::State::Encoding;
    piece.fed = piece.firstByte();
    Piece* const at = &piece;
    connect(piece.input.get(), &EncoderInputPipe::roomForMore, this, [this, at] { feed(*at); });
    connect(piece.encoder.get(), &SoxEncoder::finished, this, [this, at] { pieceEncoded(*at); });
    connect(piece.encoder.get(), &SoxEncoder::progressed, this, [this, at] {
        const auto read = qint64(at->encoder->secondsRead() * outputSampleRate);
        const qint64 done = std::clamp(at->plan.firstSample() + read - at->plan.ownFirstSample, qint64(0),
                                       at->ownSamples());
        at->samplesDone = std::max(at->samplesDone, done);
        emit progress(secondsEncoded());
    });
    if (!piece.input->failure().isEmpty()) {
        m_failedRun.exitCode = ToolResult::noExitCode;
        m_failedRun.failure = piece.input->failure();
        if (!confirmStart)
            fail(m_failedRun.failure);
        return false;
    }
    piece.input->handTo(piece.encoder->process());
    if (confirmStart && !piece.encoder->start()) {
        m_failedRun = piece.encoder->result();
        return false;
    }
    if (!confirmStart)
        piece.encoder->launch();
    feed(piece);
    return true;
}

// As much as its pipe takes, never past its end or past what has come; its
// input is closed at its end. A pipe that is full says when it has room; a
// sox that has gone is told by its end.
void EncodingStage::feed(Piece& piece)
{
    if (piece.state != Piece::State::Encoding || piece.input->isClosed())
        return;
    const qint64 end = piece.endByte.value_or(m_audio.end());
    while (piece.fed < end) {
        const QByteArrayView bytes = m_audio.bytesAt(piece.fed, end - piece.fed);
        const qint64 written = bytes.isEmpty() ? 0 : piece.input->write(bytes);
        if (written <= 0)
            return;
        piece.fed += written;
    }
    if (piece.endByte && piece.fed == *piece.endByte)
        piece.input->close();
}

void EncodingStage::pieceEncoded(Piece& piece)
{
    if (m_ended)
        return;
    const bool gotItAll = piece.endByte && piece.fed == *piece.endByte && piece.input->unreadBytes() == 0;
    const ToolResult run = piece.encoder->result(!gotItAll);
    if (!run.succeeded()) {
        m_failedRun = run;
        fail(run.failureReason());
        return;
    }
    piece.frames = piece.encoder->takeFrames();
    // Not deleted at once: this runs in its own signal.
    piece.encoder.release()->deleteLater();
    piece.input.release()->deleteLater();
    piece.state = Piece::State::Encoded;
    piece.samplesDone = std::max(piece.samplesDone, piece.ownSamples());
    if (m_setup.followProgress)
        emit progress(secondsEncoded());
    handOn();
    startWaitingPieces();
    finishIfDone();
}

void EncodingStage::handOn()
{
    while (!m_ended && m_nextToHandOn < m_pieces.size()) {
        Piece& piece = *m_pieces[m_nextToHandOn];
        if (piece.state != Piece::State::Encoded)
            return;
        const EncodedPiece encoded{std::exchange(piece.frames, {}), piece.plan.firstFrame, *piece.plan.endSample,
                                   piece.plan.takeOverFirst, piece.plan.takeOverEnd, piece.plan.handOverFrom};
        switch (m_consumer->take(encoded)) {
        case PieceConsumer::Answer::Taken:
            piece.state = Piece::State::HandedOn;
            m_keptFrom = piece.firstByte();
            m_audio.releaseBefore(m_keptFrom);
            readOnlyWhatIsBounded();
            ++m_nextToHandOn;
            break;
        case PieceConsumer::Answer::NoFrameFits:
            if (m_nextToHandOn == 0 || piece.encodedAgain) {
                fail(QStringLiteral("The piece from frame %1 cannot follow the one before it.")
                         .arg(piece.plan.firstFrame));
                return;
            }
            encodeAgain(piece, *m_pieces[m_nextToHandOn - 1]);
            return;
        case PieceConsumer::Answer::Refused:
            fail(m_consumer->why());
            return;
        }
    }
}

// From the first frame of the piece before it, which is held: its encoder
// makes that piece's frames again, byte for byte, up to where those were
// final, so the first frame of its take-over range is the same as the one
// before it and follows it as that one did.
void EncodingStage::encodeAgain(Piece& piece, const Piece& before)
{
    piece.plan.firstFrame = before.plan.firstFrame;
    piece.encodedAgain = true;
    piece.state = Piece::State::Waiting;
}

void EncodingStage::finishIfDone()
{
    if (m_ended || !m_streamEnded || m_nextToHandOn < m_pieces.size())
        return;
    if (!m_consumer->finish()) {
        fail(m_consumer->why());
        return;
    }
    end();
}

void EncodingStage::end()
{
    if (m_ended)
        return;
    if (m_pipe)
        m_pipe->close();
    m_ended = true;
    emit ended();
    reportFinished();
}

void EncodingStage::fail(const QString& why)
{
    if (m_ended)
        return;
    m_failure = why;
    kill();
    m_killed = false;
    emit failed();
    emit ended();
    reportFinished();
}

} // namespace tessaloop
