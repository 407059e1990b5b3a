#include "tools/encode/EncoderInputPipe.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace tessaloop;

namespace {

// More than any pipe takes at once, so that a writer must wait for room.
QByteArray manyBytes()
{
    QByteArray bytes(3 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype at = 0; at < bytes.size(); ++at)
        bytes[at] = char(at * 7 % 251);
    return bytes;
}

} // namespace

class TestEncoderInputPipe : public QObject {
    Q_OBJECT
private slots:
    void readerGetsEveryByteThenTheEnd();
    void readerThatHasGoneFailsTheWriteOnly();
};

// What is written, in as many writes as the pipe's room allows, reaches the
// reader whole, and close() is the end of its input.
void TestEncoderInputPipe::readerGetsEveryByteThenTheEnd()
{
    const QByteArray bytes = manyBytes();
    QProcess reader;
    EncoderInputPipe pipe;
    QVERIFY(pipe.failure().isEmpty());
    pipe.handTo(reader);
    reader.start(QStringLiteral("cat"), {}, QIODevice::ReadOnly);
    QVERIFY(reader.waitForStarted());
    QByteArray read;
    connect(&reader, &QProcess::readyReadStandardOutput, this, [&] { read += reader.readAllStandardOutput(); });
    qsizetype written = 0;
    int waits = 0;
    const auto writeMore = [&] {
        while (written < bytes.size()) {
            const qint64 took = pipe.write(QByteArrayView(bytes).sliced(written));
            QVERIFY(took >= 0);
            if (took == 0) {
                ++waits;
                return;
            }
            written += took;
        }
        pipe.close();
    };
    connect(&pipe, &EncoderInputPipe::roomForMore, this, writeMore);
    writeMore();
    QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, 20000);
    read += reader.readAllStandardOutput();
    QVERIFY(waits > 0); // the pipe was full at least once, and said when it had room
    QCOMPARE(read.size(), bytes.size());
    QVERIFY(read == bytes);
}

// A reader that ends without reading: the write fails, and the program,
// whatever it does with a broken pipe elsewhere, goes on.
void TestEncoderInputPipe::readerThatHasGoneFailsTheWriteOnly()
{
    QProcess reader;
    EncoderInputPipe pipe;
    pipe.handTo(reader);
    reader.start(QStringLiteral("true"), {}, QIODevice::ReadOnly);
    QVERIFY(reader.waitForFinished(10000));
    QCOMPARE(pipe.write(QByteArrayView("audio")), qint64(-1));
    pipe.close();
    QCOMPARE(pipe.write(QByteArrayView("audio")), qint64(-1));
}

QTEST_GUILESS_MAIN(TestEncoderInputPipe)
#include "tst_encoderinputpipe.moc"
