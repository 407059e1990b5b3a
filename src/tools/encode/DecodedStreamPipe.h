#pragma once

#include <QObject>
#include <QString>

class QProcess;
class QSocketNotifier;

namespace tessaloop {

class HeldAudio;

// A pipe of the join's own between the program that writes the decoded
// stream (the decoder) and the encoding stage, read into HeldAudio as the
// event loop finds bytes in it, and only up to a limit: beyond it the pipe
// is not read, it fills, and the writer waits in its write. QProcess would
// read a child's output eagerly, without a limit; this pipe's read end never
// reaches a child, and its write end reaches only the writer.
class DecodedStreamPipe : public QObject {
    Q_OBJECT
public:
    // Reads into audio, which must outlive the pipe.
    explicit DecodedStreamPipe(HeldAudio& audio);
    ~DecodedStreamPipe() override;

    // Why the pipe could not be made; empty when it was.
    const QString& failure() const { return m_failure; }

    // Makes the pipe writer's standard output, after everything else that
    // sets up writer's child (ToolProcess::prepare) and before writer
    // starts: the write end is kept only until writer has started or failed
    // to.
    void handTo(QProcess& writer);

    // Reads no further than the stream's byte offset end (HeldAudio's
    // counting); bytes beyond wait in the pipe and then in the writer.
    void readUpTo(qint64 end);
    // Stops reading and closes the pipe: the writer's next write fails.
    void close();

    bool ended() const { return m_ended; }

signals:
    // Bytes have come into the audio.
    void arrived();
    // The writer has closed its end (it ended) and everything is read.
    void streamEnded();

private:
    void read();
    void closeWriteEnd();
    void updateNotifier();

    HeldAudio& m_audio;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier* m_notifier = nullptr; // a child; gone once closed
    qint64 m_readLimit = 0;
    bool m_ended = false;
    QString m_failure;
};

} // namespace tessaloop
