#include "decode/loudness/TruePeakMeter.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using tessaloop::decode::TruePeakMeter;

namespace {

// The interpolating filter written out plainly: every interpolated sample
// of both channels, nothing passed over. The meter's coefficients are its
// own; the reference reads the peak the same filter gives.
double plainTruePeak(const std::vector<std::int32_t>& interleaved)
{
    static constexpr float taps[4][12] = {
        {0.0017089843750f, 0.0109863281250f, -0.0196533203125f, 0.0332031250000f, -0.0594482421875f,
         0.1373291015625f, 0.9721679687500f, -0.1022949218750f, 0.0476074218750f, -0.0266113281250f,
         0.0148925781250f, -0.0083007812500f},
        {-0.0291748046875f, 0.0292968750000f, -0.0517578125000f, 0.0891113281250f, -0.1665039062500f,
         0.4650878906250f, 0.7797851562500f, -0.2003173828125f, 0.1015625000000f, -0.0582275390625f,
         0.0330810546875f, -0.0189208984375f},
        {-0.0189208984375f, 0.0330810546875f, -0.0582275390625f, 0.1015625000000f, -0.2003173828125f,
         0.7797851562500f, 0.4650878906250f, -0.1665039062500f, 0.0891113281250f, -0.0517578125000f,
         0.0292968750000f, -0.0291748046875f},
        {-0.0083007812500f, 0.0148925781250f, -0.0266113281250f, 0.0476074218750f, -0.1022949218750f,
         0.9721679687500f, 0.1373291015625f, -0.0594482421875f, 0.0332031250000f, -0.0196533203125f,
         0.0109863281250f, 0.0017089843750f},
    };
    double peak = 0;
    const std::size_t frames = interleaved.size() / 2;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        std::vector<float> samples(11, 0.0f); // silence before the first sample
        for (std::size_t frame = 0; frame < frames; ++frame)
            samples.push_back(float(interleaved[frame * 2 + channel]) / 2147483648.0f);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            for (const auto& phase : taps) {
                float sum = 0;
                for (std::size_t tap = 0; tap < 12; ++tap)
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
