// The scene made once per change and served slice by slice: a change of targets or of waveform in the middle
// of a stream shows whole from the next slice on, and the noise follows the seed alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/tools/simboard/SimBoardStreamSupport.h"

namespace simboard {
namespace {

using testing::Complex;
using testing::DelayedCopy;
using testing::ErrorDb;
using testing::ExpectedReturn;
using testing::FindOffset;
using testing::kLength;
using testing::MonitorCodes;
using testing::QuietConfig;
using testing::RangeForDelay;
using testing::StreamFixture;

class SimBoardSceneChangeTest : public StreamFixture {
protected:
    // One capture of a period, with the return compared with what `targets` make of `sent`: the error in dB.
    double CaptureError(const std::vector<Complex>& sent, const std::vector<DelayedCopy>& targets) {
        std::vector<Complex> monitor;
        std::vector<Complex> echo;
        Receive(kLength, &monitor, &echo);
        const int offset = FindOffset(monitor, MonitorCodes(sent));
        EXPECT_GE(offset, 0) << "the monitor shows another waveform";
        return offset < 0 ? 0.0
                          : ErrorDb(echo, ExpectedReturn(sent, static_cast<std::size_t>(offset), targets));
    }
};

std::vector<SimTarget> AsTargets(const std::vector<DelayedCopy>& copies) {
    std::vector<SimTarget> targets;
    for (const DelayedCopy& c : copies) {
        targets.push_back({RangeForDelay(c.delay), c.level});
    }
    return targets;
}

TEST_F(SimBoardSceneChangeTest, NewTargetsShowFromTheNextSlice) {
    const std::vector<DelayedCopy> before = {{20.0, -6.0}};
    const std::vector<DelayedCopy> after = {{100.5, -3.0}, {300.25, -12.0}};
    SimBoardConfig config = QuietConfig();
    config.targets = AsTargets(before);
    Start(config);
    const std::vector<Complex> sent = Transmit();
    ASSERT_EQ(sent.size(), kLength);
    EXPECT_LT(CaptureError(sent, before), -50.0);
    // Each refill of the open buffer is one slice: the one after the change is wholly the new scene.
    m_board->SetTargets(AsTargets(after));
    EXPECT_LT(CaptureError(sent, after), -50.0);
    m_board->SetTargets({});
    std::vector<Complex> monitor;
    std::vector<Complex> echo;
    Receive(kLength, &monitor, &echo);
    EXPECT_EQ(echo, std::vector<Complex>(kLength, 0.0));
}

TEST_F(SimBoardSceneChangeTest, ANewWaveformShowsFromTheNextSlice) {
    const std::vector<DelayedCopy> targets = {{45.5, -6.0}};
    SimBoardConfig config = QuietConfig();
    config.targets = AsTargets(targets);
    Start(config);
    const std::vector<Complex> first = Transmit(0.5);
    EXPECT_LT(CaptureError(first, targets), -50.0);
    iio_buffer_destroy(m_txBuffer);
    m_txBuffer = nullptr;
    const std::vector<Complex> second = Transmit(0.25);
    ASSERT_NE(first, second);
    EXPECT_LT(CaptureError(second, targets), -50.0);
}

TEST_F(SimBoardSceneChangeTest, TheSameSeedGivesTheSameCaptureAndAnotherSeedAnother) {
    SimBoardConfig config = QuietConfig();
    config.targets = {{RangeForDelay(30.5), -10.0}};
    config.noiseDb = -40.0;
    std::vector<std::vector<Complex>> echoes;
    std::vector<std::vector<Complex>> monitors;
    for (uint64_t seed : {5u, 5u, 6u}) {
        config.seed = seed;
        Start(config);
        Transmit();
        std::vector<Complex> monitor;
        std::vector<Complex> echo;
        // Two slices of one buffer.
        Receive(kLength, &monitor, &echo);
        std::vector<Complex> all = echo;
        Receive(kLength, &monitor, &echo);
        all.insert(all.end(), echo.begin(), echo.end());
        monitors.push_back(monitor);
        echoes.push_back(all);
        Stop();
    }
    EXPECT_EQ(echoes[0], echoes[1]);
    EXPECT_EQ(monitors[0], monitors[1]);
    std::size_t differing = 0;
    for (std::size_t n = 0; n < echoes[0].size(); ++n) {
        differing += echoes[0][n] != echoes[2][n] ? 1 : 0;
    }
    EXPECT_GT(differing, echoes[0].size() * 9 / 10) << "another seed, other noise";
    EXPECT_EQ(monitors[0], monitors[2]) << "the monitor has no noise";
}

}  // namespace
}  // namespace simboard
