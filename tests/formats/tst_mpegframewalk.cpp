#include "formats/MpegFrameWalk.h"

#include <QtTest>

#include <algorithm>

using namespace tessaloop;

namespace {

class MemoryBytes : public MpegByteSource {
public:
    explicit MemoryBytes(const QByteArray& bytes) : m_bytes(bytes) {}

    std::span<const std::uint8_t> bytesAt(std::int64_t offset, std::size_t count) override
    {
        const auto all = std::span(reinterpret_cast<const std::uint8_t*>(m_bytes.data()), std::size_t(m_bytes.size()));
        const auto from = std::min(std::size_t(offset), all.size());
        return all.subspan(from, std::min(count, all.size() - from));
    }

private:
    const QByteArray& m_bytes;
};

// A frame of silence-like zero bytes behind the header.
QByteArray frame(const char* header, qsizetype length)
{
    return QByteArray(header, 4) + QByteArray(length - 4, '\0');
}

// MPEG-1 Layer III, 128 kbit/s, unpadded.
const QByteArray at48000 = frame("\xFF\xFB\x94\x64", 384);
const QByteArray at44100 = frame("\xFF\xFB\x90\x64", 417);
// Free format at 48000 Hz: only the distance to the next header tells the length.
const QByteArray freeFormat = frame("\xFF\xFB\x04\x64", 600);

// A frame as an encoder writes one in front of a stream: its Info tag after
// the header and 32 bytes of side information, where audio would be.
QByteArray infoFrame(const QByteArray& audioFrame)
{
    QByteArray bytes = audioFrame;
    return bytes.replace(36, 4, "Info");
}

QByteArray times(int count, const QByteArray& bytes)
{
    return bytes.repeated(count);
}

} // namespace

// The walk finds the frames of a stream wherever they start, goes on past
// damage and takes nothing else for them; of streams joined end to end, it
// finds each.
class TestMpegFrameWalk : public QObject {
    Q_OBJECT
private slots:
    void findsTheFrames_data();
    void findsTheFrames();
};

void TestMpegFrameWalk::findsTheFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("first"); // -1: no frames
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("freeFormatLength");
    QTest::addColumn<QList<qint64>>("streams"); // where each begins, ends, and its audio frames
    using Streams = QList<qint64>;
    QTest::newRow("frames from the first byte") << times(8, at48000) << 0ll << 3072ll << 0 << Streams{0, 3072, 8};
    QTest::newRow("stray bytes before") << "abc" + times(8, at48000) << 3ll << 3075ll << 0 << Streams{3, 3075, 8};
    QTest::newRow("a lone header before")
        << at48000.left(104) + times(8, at48000) << 104ll << 3176ll << 0 << Streams{104, 3176, 8};
    QTest::newRow("bytes after the last frame")
        << times(8, at48000) + QByteArray(50, 'z') << 0ll << 3072ll << 0 << Streams{0, 3072, 8};
    QTest::newRow("damage in the middle")
        << times(4, at48000) + QByteArray(100, 'd') + times(4, at48000) << 0ll << 3172ll << 0
        << Streams{0, 3172, 8};
    QTest::newRow("the last frame cut off")
        << times(8, at48000) + at48000.left(100) << 0ll << 3172ll << 0 << Streams{0, 3172, 9};
    QTest::newRow("another rate follows")
        << times(4, at48000) + times(4, at44100) << 0ll << 3204ll << 0 << Streams{0, 1536, 4, 1536, 3204, 4};
    QTest::newRow("two frames and nothing else") << times(2, at48000) << 0ll << 768ll << 0 << Streams{0, 768, 2};
    QTest::newRow("one frame is no stream") << at48000 << -1ll << 0ll << 0 << Streams{};
    QTest::newRow("free format") << "x" + times(6, freeFormat) << 1ll << 3601ll << 600 << Streams{1, 3601, 6};
    // Files joined end to end: each stream as it would be alone.
    QTest::newRow("an Info frame begins a stream")
        << infoFrame(at48000) + times(3, at48000) + infoFrame(at48000) + times(4, at48000) << 0ll << 3456ll << 0
        << Streams{0, 1536, 3, 1536, 3456, 4};
    QTest::newRow("an Info frame alone is no stream")
        << times(3, at48000) + infoFrame(at48000) + infoFrame(at48000) + times(2, at48000) << 0ll << 2688ll << 0
        << Streams{0, 1152, 3, 1536, 2688, 2};
    QTest::newRow("free format, then a fixed bitrate")
        << times(4, freeFormat) + times(4, at48000) << 0ll << 3936ll << 600 << Streams{0, 2400, 4, 2400, 3936, 4};
    QTest::newRow("damage in free format")
        << times(4, freeFormat) + "dd" + times(4, freeFormat) << 0ll << 4802ll << 600 << Streams{0, 4802, 8};
    QTest::newRow("free format of another length after damage")
        << times(4, freeFormat) + "dd" + times(4, frame("\xFF\xFB\x04\x64", 500)) << 0ll << 4402ll << 600
        << Streams{0, 2400, 4, 2402, 4402, 4};
    QTest::newRow("a fixed bitrate, then free format after damage")
        << times(4, at48000) + "dd" + times(4, freeFormat) << 0ll << 3938ll << 0
        << Streams{0, 1536, 4, 1538, 3938, 4};
}

void TestMpegFrameWalk::findsTheFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, first);
    MemoryBytes source(bytes);
    const std::optional<MpegFrameRun> run = walkMpegFrames(source, 0, bytes.size());
    QCOMPARE(run.has_value(), first >= 0);
    if (!run)
        return;
    QCOMPARE(qint64(run->first.offset), first);
    QTEST(qint64(run->end), "end");
    QTEST(run->first.freeFormatLength, "freeFormatLength");
    QList<qint64> streams;
    for (const MpegStream& stream : run->streams)
        streams << qint64(stream.first.offset) << qint64(stream.end) << qint64(stream.audioFrames);
    QTEST(streams, "streams");
}

QTEST_GUILESS_MAIN(TestMpegFrameWalk)
#include "tst_mpegframewalk.moc"
