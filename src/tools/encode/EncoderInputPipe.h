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
// Its write end never reaches a child, so the encoder sees the end of its
// input when close() is called. Its read end is kept as well as handed to
// the encoder: once the encoder has ended, the pipe still tells whether it
// read everything (a whole piece may fit in the pipe, written before the
// encoder has read a byte of it).
class EncoderInputPipe : public QObject {
    Q_OBJECT
public:
    EncoderInputPipe();
    ~EncoderInputPipe() override;

    // Why the pipe could not be made; empty when it was.
    const QString& failure() const { return m_failure; }

    // Makes the pipe reader's standard input, after everything else that
    // sets up reader's child (ToolProcess::prepare) and before reader
    // starts.
    void handTo(QProcess& reader);

    // Writes what the pipe takes of bytes now, without waiting: the bytes
    // written, 0 when it is full (roomForMore() then follows once it has
    // room), or -1 once closed. A reader that has gone is told by its own
    // end, not here: the pipe keeps its read end.
    qint64 write(QByteArrayView bytes);
    // Closes the write end: the reader reads to the end of its input.
    void close();
    bool isClosed() const { return m_writeEnd < 0; }
    // The bytes written that no reader has read (yet).
    qint64 unreadBytes() const;

signals:
    void roomForMore();

private:
    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier* m_notifier = nullptr; // a child; gone once closed
    QString m_failure;
};

} // namespace tessaloop
