#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QString>

class QProcess;
class QSocketNotifier;

namespace tessaloop {

// A pipe of the stage's own into one encoder's standard input, written
// straight from the held audio. QProcess would copy every byte into a
// write buffer of its own first and hand the encoder 64 KiB at a time;
// this pipe takes a megabyte where the system allows, so the event loop
// wakes for it a sixteenth as often, and nothing is copied on the way.
// Its read end reaches only the encoder; its write end never reaches a
// child, so the encoder sees the end of its input when close() is called.
class EncoderInputPipe : public QObject {
    Q_OBJECT
public:
    EncoderInputPipe();
    ~EncoderInputPipe() override;

    // Why the pipe could not be made; empty when it was.
    const QString& failure() const { return m_failure; }

    // Makes the pipe reader's standard input, after everything else that
    // sets up reader's child (ToolProcess::prepare) and before reader
    // starts: the read end is kept only until reader has started or failed
    // to.
    void handTo(QProcess& reader);

    // Writes what the pipe takes of bytes now, without waiting: the bytes
    // written, 0 when it is full (roomForMore() then follows once it has
    // room), or -1 when the reader has gone or the pipe is closed.
    qint64 write(QByteArrayView bytes);
    // Closes the write end: the reader reads to the end of its input.
    void close();
    bool isClosed() const { return m_writeEnd < 0; }

signals:
    void roomForMore();

private:
    void closeReadEnd();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier* m_notifier = nullptr; // a child; gone once closed
    QString m_failure;
};

} // namespace tessaloop
