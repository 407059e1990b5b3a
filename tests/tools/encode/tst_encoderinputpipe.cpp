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
    void readerThatHasGoneLeavesItsBytesUnread();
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
    QCOMPARE(pipe.unreadBytes(), qint64(0));
}

// A reader that ends having read only part: the pipe tells what it left,
// even where all of it fitted into the pipe before the reader read a byte,
// and writing on costs the program nothing (no broken pipe).
void TestEncoderInputPipe::readerThatHasGoneLeavesItsBytesUnread()
{
    QProcess reader;
    EncoderInputPipe pipe;
    pipe.handTo(reader);
    QCOMPARE(pipe.write(QByteArrayView("0123456789")), qint64(10));
    pipe.close();
    reader.start(QStringLiteral("head"), {QStringLiteral("-c"), QStringLiteral("4")}, QIODevice::ReadOnly);
    QVERIFY(reader.waitForFinished(10000));
    QCOMPARE(reader.readAllStandardOutput(), QByteArray("0123"));
    QCOMPARE(pipe.unreadBytes(), qint64(6));

    QProcess gone;
    EncoderInputPipe second;
    second.handTo(gone);
    gone.start(QStringLiteral("true"), {}, QIODevice::ReadOnly);
    QVERIFY(gone.waitForFinished(10000));
    QCOMPARE(second.write(QByteArrayView("audio")), qint64(5));
    QCOMPARE(second.unreadBytes(), qint64(5));
}

QTEST_GUILESS_MAIN(TestEncoderInputPipe)
#include "tst_encoderinputpipe.moc"
