// The period of the scene that a read is made from. It is made again after every change, before the first
// samples of the next read go out, so the client waits for it: it must hold what the reads ask for and no
// more, and still give every slice its samples without a wrap.
#include <gtest/gtest.h>

#include <complex>
#include <cstddef>
#include <vector>

#include "tools/simboard/RadarScene.h"

namespace simboard {
namespace {

constexpr std::size_t kLength = 1000;
constexpr std::size_t kReceivers = 2;

RadarScene::Samples Waveform() {
    RadarScene::Samples waveform;
    for (std::size_t n = 0; n < kLength; ++n) {
        waveform.emplace_back(0.5 * std::sin(0.01 * static_cast<double>(n * n)), 0.25);
    }
    return waveform;
}

// Every sample of the slice is the waveform's, read on from where the slice starts.
void ExpectSliceOfWaveform(const SceneSlice& slice, std::size_t count, const RadarScene::Samples& waveform) {
    const ScenePeriod& period = *slice.period;
    ASSERT_GE(period.monitor.size(), 2 * (slice.start + count));
    for (std::size_t n = 0; n < count; ++n) {
        const std::complex<double> v = waveform[(slice.start + n) % waveform.size()];
        ASSERT_EQ(period.monitor[2 * (slice.start + n)], static_cast<float>(v.real())) << "sample " << n;
        ASSERT_EQ(period.monitor[2 * (slice.start + n) + 1], static_cast<float>(v.imag())) << "sample " << n;
    }
}

TEST(SimBoardScenePeriodTest, APeriodContinuesAsFarAsTheLongestSliceAskedFor) {
    SceneSettings settings;
    settings.noiseDb = -400.0;
    settings.targets = {{0.0, -6.0}};
    RadarScene scene(settings);
    ASSERT_TRUE(scene.ClaimTransmitter(1));
    const RadarScene::Samples waveform = Waveform();
    scene.SetWaveform(1, waveform);

    // A capture of 4096 samples pays for a period of that many and one waveform, not for the longest slice.
    SceneSlice slice;
    scene.NextSlice(kReceivers, 4096, 30.72e6, &slice);
    EXPECT_EQ(slice.period->length, kLength);
    EXPECT_EQ(slice.period->continuation, 4096u);
    EXPECT_EQ(slice.period->monitor.size(), 2 * (kLength + 4096));
    EXPECT_EQ(slice.period->echo.size(), slice.period->monitor.size());
    ExpectSliceOfWaveform(slice, 4096, waveform);

    // A longer slice makes it again, longer; a shorter one after it reads the same period.
    scene.NextSlice(kReceivers, RadarScene::kMaxSlice, 30.72e6, &slice);
    EXPECT_EQ(slice.period->continuation, RadarScene::kMaxSlice);
    ExpectSliceOfWaveform(slice, RadarScene::kMaxSlice, waveform);
    const ScenePeriod* longest = slice.period.get();
    scene.NextSlice(kReceivers, 100, 30.72e6, &slice);
    EXPECT_EQ(slice.period.get(), longest);
    ExpectSliceOfWaveform(slice, 100, waveform);

    // After a change the period keeps the longest continuation asked for, so the next long slice fits.
    scene.SetTargets({{0.0, -12.0}});
    scene.NextSlice(kReceivers, 16, 30.72e6, &slice);
    EXPECT_EQ(slice.period->continuation, RadarScene::kMaxSlice);
    ExpectSliceOfWaveform(slice, RadarScene::kMaxSlice, waveform);
}

TEST(SimBoardScenePeriodTest, WithoutATransmissionThePeriodIsOneZeroSampleContinued) {
    SceneSettings settings;
    settings.noiseDb = -400.0;
    RadarScene scene(settings);
    SceneSlice slice;
    scene.NextSlice(kReceivers, 4096, 30.72e6, &slice);
    EXPECT_EQ(slice.period->length, 1u);
    EXPECT_EQ(slice.period->monitor, std::vector<float>(2 * (1 + 4096), 0.0f));
}

}  // namespace
}  // namespace simboard
