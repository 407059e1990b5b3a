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

QByteArray times(int count, const QByteArray& bytes)
{
    return bytes.repeated(count);
}

} // namespace

// The walk finds the frames of a stream wherever they start, goes on past
// damage and takes nothing else for them.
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
    QTest::newRow("frames from the first byte") << times(8, at48000) << 0ll << 3072ll << 0;
    QTest::newRow("stray bytes before") << "abc" + times(8, at48000) << 3ll << 3075ll << 0;
    QTest::newRow("a lone header before") << at48000.left(104) + times(8, at48000) << 104ll << 3176ll << 0;
    QTest::newRow("bytes after the last frame") << times(8, at48000) + QByteArray(50, 'z') << 0ll << 3072ll << 0;
    QTest::newRow("damage in the middle")
        << times(4, at48000) + QByteArray(100, 'd') + times(4, at48000) << 0ll << 3172ll << 0;
    QTest::newRow("the last frame cut off") << times(8, at48000) + at48000.left(100) << 0ll << 3172ll << 0;
    QTest::newRow("another rate follows") << times(4, at48000) + times(4, at44100) << 0ll << 3204ll << 0;
    QTest::newRow("two frames and nothing else") << times(2, at48000) << 0ll << 768ll << 0;
    QTest::newRow("one frame is no stream") << at48000 << -1ll << 0ll << 0;
    QTest::newRow("free format") << "x" + times(6, freeFormat) << 1ll << 3601ll << 600;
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
}

QTEST_GUILESS_MAIN(TestMpegFrameWalk)
#include "tst_mpegframewalk.moc"
