#include "decode/loudness/TruePeakMeter.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using tessaloop::decode::TruePeakMeter;

namespace {

// The interpolating filter applied plainly: every interpolated sample of
// both channels, each phase on its own, nothing passed over.
double plainTruePeak(const std::vector<std::int32_t>& interleaved)
{
    double peak = 0;
    const std::size_t frames = interleaved.size() / 2;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        std::vector<float> samples(TruePeakMeter::taps - 1, 0.0f); // silence before the first sample
        for (std::size_t frame = 0; frame < frames; ++frame)
            samples.push_back(float(interleaved[frame * 2 + channel]) / 2147483648.0f);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            for (const auto& phase : TruePeakMeter::filter) {
                float sum = 0;
                for (std::size_t tap = 0; tap < TruePeakMeter::taps; ++tap)
                    sum += phase[tap] * samples[frame + tap];
                peak = std::max(peak, double(std::fabs(sum)));
            }
        }
    }
    return peak;
}

// Quiet noise with one loud burst of alternating samples (whose
// interpolated peak lies between samples) at a chosen frame and channel.
std::vector<std::int32_t> burstAt(std::size_t frames, std::size_t burstFrame, std::size_t channel)
{
    std::mt19937 random(std::uint32_t(burstFrame * 2 + channel));
    std::uniform_int_distribution<std::int32_t> quiet(-20000000, 20000000);
    std::vector<std::int32_t> interleaved(frames * 2);
    for (auto& sample : interleaved)
        sample = quiet(random);
    for (std::size_t frame = burstFrame; frame < std::min(frames, burstFrame + 3); ++frame)
        interleaved[frame * 2 + channel] = (frame % 2 ? -1 : 1) * 1600000000;
    return interleaved;
}

} // namespace

class TestTruePeakMeter : public QObject {
    Q_OBJECT
private slots:
    void passesOverOnlyWhatCannotReachThePeak_data();
    void passesOverOnlyWhatCannotReachThePeak();
};

// The meter passes over stretches that cannot reach the peak found so far;
// wherever the peak lies (at the edges of its stretches, at the edges of
// the blocks it is given, in either channel), its reading is the plain
// filter's, to the last bit.
void TestTruePeakMeter::passesOverOnlyWhatCannotReachThePeak_data()
{
    QTest::addColumn<int>("burstFrame");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("blockFrames");
    QTest::newRow("first sample") << 0 << 0 << 1152;
    QTest::newRow("end of a stretch") << 254 << 1 << 1152;
    QTest::newRow("across two stretches") << 255 << 0 << 1152;
    QTest::newRow("start of a stretch") << 256 << 1 << 1152;
    QTest::newRow("across two blocks") << 1151 << 0 << 1152;
    QTest::newRow("across small blocks") << 9 << 1 << 5;
    QTest::newRow("late, one large block") << 4000 << 0 << 4608;
    QTest::newRow("near the end") << 4600 << 1 << 1000;
}

void TestTruePeakMeter::passesOverOnlyWhatCannotReachThePeak()
{
    QFETCH(int, burstFrame);
    QFETCH(int, channel);
    QFETCH(int, blockFrames);
    const std::vector<std::int32_t> audio = burstAt(4608, std::size_t(burstFrame), std::size_t(channel));
    TruePeakMeter meter;
    for (std::size_t frame = 0; frame < 4608; frame += std::size_t(blockFrames)) {
        const std::size_t count = std::min<std::size_t>(std::size_t(blockFrames), 4608 - frame);
        meter.add(std::span(audio).subspan(frame * 2, count * 2));
    }
    const double expected = plainTruePeak(audio);
    QVERIFY(expected > 0.75); // the burst, not the noise
    QCOMPARE(meter.truePeak(), expected);
}

QTEST_GUILESS_MAIN(TestTruePeakMeter)
#include "tst_truepeakmeter.moc"
