#include "dsp/CKACPRMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/CKFArrayFD.h"
#include "dsp/CKACPRMeasBands.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// A spectrum of -5 .. +5 MHz in 10 kHz points: a flat channel of 1 MHz around fc at `level` W per point,
// with lower and upper leakage into the 1 MHz adjacent channels 1.2 MHz away.
std::vector<float> ChannelSpectrum(double fc, float level, float lowerLeak, float upperLeak) {
    std::vector<float> p(1001, 0.0f);
    for (int k = 0; k < 1001; ++k) {
        const double f = -5e6 + 1e4 * k;
        if (std::fabs(f - fc) <= 0.5e6 + 1.0)
            p[k] = level;
        else if (std::fabs(f - (fc - 1.2e6)) <= 0.5e6 + 1.0)
            p[k] = level * lowerLeak;
        else if (std::fabs(f - (fc + 1.2e6)) <= 0.5e6 + 1.0)
            p[k] = level * upperLeak;
    }
    return p;
}

struct Fixture {
    CKFArrayFD spectrum;
    CKACPRMeasBands bands;
    CKACPRMeasurement acpr;
    Fixture() {
        acpr.SetNoiseBW(2e4);
        acpr.SetBands(&bands);
    }
    void Run(const std::vector<float>& p) {
        spectrum.Set(p.data(), static_cast<int>(p.size()), -5e6, 1e4);
        acpr.SetInputData(&spectrum);
        acpr.Compute();
    }
};

TEST(CKACPRMeasurement, KnownLeakageGivesItsRatios) {
    Fixture f;
    f.bands.adjacent2On = true;
    f.Run(ChannelSpectrum(0.0, 1e-7f, 1e-3f, 1e-2f));  // -30 dB below, -20 dB above
    const CKACPRMeasBands& b = f.bands;
    EXPECT_TRUE(b.valid);
    // 101 points of the channel, times 10 kHz / 20 kHz.
    EXPECT_FLOAT_EQ(b.centerPower, 101 * 1e-7f * 0.5f);
    EXPECT_NEAR(10.0 * std::log10(b.lowerAdjRatioAvg), -30.0, 1e-4);
    EXPECT_NEAR(10.0 * std::log10(b.upperAdjRatioAvg), -20.0, 1e-4);
    EXPECT_EQ(b.lowerAdjPowerAvg, b.lowerAdjPower);
    // The second pair (1.9 .. 2.9 MHz from the centre) lies beyond the leakage.
    EXPECT_EQ(b.lowerAdj2Power, 0.0f);
    EXPECT_EQ(b.upperAdj2RatioAvg, 0.0f);
}

TEST(CKACPRMeasurement, LeakageInOneSecondAdjacentChannelStaysOnItsSide) {
    // A channel of 1 MHz at the centre and leakage 1e-3 of its level into one of the 1 MHz second
    // adjacent channels 2.4 MHz away: below it (1.9 .. 2.9 MHz under the centre) or above it.
    const struct {
        const char* side;
        double leakCentre;
        float lower2, upper2;  // the ratios each channel must read
    } cases[] = {{"lower", -2.4e6, 1e-3f, 0.0f}, {"upper", 2.4e6, 0.0f, 1e-3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        std::vector<float> p = ChannelSpectrum(0.0, 1e-6f, 0.0f, 0.0f);
        for (int k = 0; k < 1001; ++k)
            if (std::fabs(-5e6 + 1e4 * k - c.leakCentre) <= 0.5e6 + 1.0)
                p[k] = 1e-9f;
        Fixture f;
        f.bands.adjacent2On = true;
        f.Run(p);
        const CKACPRMeasBands& b = f.bands;
        ASSERT_TRUE(b.valid);
        // 101 points of 1e-9 W, times 10 kHz / 20 kHz; the other side holds nothing.
        const float leak = 101 * 1e-9f * 0.5f;
        EXPECT_FLOAT_EQ(b.lowerAdj2Power, c.lower2 > 0.0f ? leak : 0.0f);
        EXPECT_FLOAT_EQ(b.upperAdj2Power, c.upper2 > 0.0f ? leak : 0.0f);
        EXPECT_FLOAT_EQ(b.lowerAdj2PowerAvg, b.lowerAdj2Power);
        EXPECT_FLOAT_EQ(b.upperAdj2PowerAvg, b.upperAdj2Power);
        EXPECT_NEAR(b.lowerAdj2RatioAvg, c.lower2, 1e-9);
        EXPECT_NEAR(b.upperAdj2RatioAvg, c.upper2, 1e-9);
        // The first adjacent pair lies between the channel and the leakage.
        EXPECT_EQ(b.lowerAdjPower, 0.0f);
        EXPECT_EQ(b.upperAdjPower, 0.0f);
    }
}

TEST(CKACPRMeasurement, CentreOffsetAndRelativePlacement) {
    // The channel sits at +1 MHz; relative placement follows it, absolute placement stays at the
    // spectrum's centre.
    const std::vector<float> p = ChannelSpectrum(1e6, 1e-6f, 1e-3f, 1e-2f);
    Fixture rel;
    rel.bands.centerOffset = 1e6;
    rel.Run(p);
    EXPECT_NEAR(rel.bands.lowerAdjRatioAvg, 1e-3, 1e-8);
    EXPECT_NEAR(rel.bands.upperAdjRatioAvg, 1e-2, 1e-7);

    Fixture abs;
    abs.bands.centerOffset = 1e6;
    abs.bands.relative = false;
    abs.Run(ChannelSpectrum(1e6, 1e-6f, 0.0f, 0.0f));
    // Around 0 Hz: the lower band -1.7 .. -0.7 MHz holds nothing; the upper band 0.7 .. 1.7 MHz holds
    // the channel from 0.5 MHz on, 1.5 MHz being its upper edge: points 0.7 .. 1.5 MHz, 81 of them.
    EXPECT_EQ(abs.bands.lowerAdjPower, 0.0f);
    EXPECT_FLOAT_EQ(abs.bands.upperAdjPower, 81 * 1e-6f * 0.5f);
}

TEST(CKACPRMeasurement, AveragingOffStandsAloneAndOnAveragesTheRatios) {
    Fixture off;
    off.Run(ChannelSpectrum(0.0, 1e-6f, 1e-3f, 1e-3f));
    off.Run(ChannelSpectrum(0.0, 4e-6f, 1e-2f, 1e-2f));
    EXPECT_EQ(off.bands.centerPowerAvg, off.bands.centerPower);
    EXPECT_EQ(off.bands.lowerAdjPowerAvg, off.bands.lowerAdjPower);
    EXPECT_NEAR(off.bands.lowerAdjRatioAvg, 1e-2, 1e-7);
    EXPECT_EQ(off.bands.numAverages, 1);

    Fixture on;
    on.bands.averagingOn = true;
    on.bands.numAverages = 2;
    on.Run(ChannelSpectrum(0.0, 1e-6f, 1e-3f, 1e-3f));
    on.Run(ChannelSpectrum(0.0, 4e-6f, 1e-2f, 1e-2f));
    EXPECT_EQ(on.bands.averageCount, 2);
    // The mean of the two ratios, not the ratio of the mean powers (which is (1e-9 + 4e-8) / 5e-6).
    EXPECT_NEAR(on.bands.lowerAdjRatioAvg, 0.5 * (1e-3 + 1e-2), 1e-8);
    EXPECT_NEAR(on.bands.centerPowerAvg, 0.5 * 101 * 0.5 * (1e-6 + 4e-6), 1e-10);
    EXPECT_NEAR(on.bands.centerPower, 101 * 0.5 * 4e-6, 1e-10);
}

TEST(CKACPRMeasurement, SilentCaptureGivesZeroRatiosNotNaN) {
    Fixture f;
    f.bands.adjacent2On = true;
    f.bands.extraOn = true;
    f.bands.averagingOn = true;
    f.bands.numAverages = 10;
    f.Run(std::vector<float>(1001, 0.0f));
    f.Run(ChannelSpectrum(0.0, 1e-6f, 1e-3f, 1e-3f));
    EXPECT_TRUE(f.bands.valid);
    EXPECT_FALSE(std::isnan(f.bands.lowerAdjRatioAvg));
    EXPECT_NEAR(f.bands.lowerAdjRatioAvg, 0.5e-3, 1e-9);
    EXPECT_EQ(f.bands.extraRatioAvg, 0.0f);
}

TEST(CKACPRMeasurement, OptionalBandsKeepTheirResultsWhenOffAndExtraFollowsTheCentre) {
    Fixture f;
    f.bands.extraOn = true;
    f.bands.extraOffset = 2.3e6;  // 2.25 .. 2.35 MHz above the channel at 0
    f.bands.extraBandwidth = 1e5;
    std::vector<float> p = ChannelSpectrum(0.0, 1e-6f, 0.0f, 0.0f);
    for (int k = 725; k <= 735; ++k)
        p[k] = 1e-9f;
    f.Run(p);
    EXPECT_FLOAT_EQ(f.bands.extraPower, 11 * 1e-9f * 0.5f);
    EXPECT_NEAR(f.bands.extraRatioAvg, 11e-9 / 101e-6, 1e-10);
    f.bands.extraOn = false;
    f.Run(ChannelSpectrum(0.0, 1e-6f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(f.bands.extraPower, 11 * 1e-9f * 0.5f);
}

TEST(CKACPRMeasurement, Errors) {
    CKACPRMeasurement acpr;
    acpr.Compute();  // no record: nothing to do
    CKACPRMeasBands bands;
    acpr.SetBands(&bands);
    CaughtError e = CatchError([&] { acpr.Compute(); });
    EXPECT_EQ(e.message, L"Null pointer to input data.");
    EXPECT_EQ(e.stack, "CKACPRMeasurement::Compute\n");
    CKFArrayFD spectrum;
    const float p[2] = {1.0f, 1.0f};
    spectrum.Set(p, 2, 0.0, 1.0);
    acpr.SetInputData(&spectrum);
    bands.valid = true;
    e = CatchError([&] { acpr.Compute(); });
    EXPECT_EQ(e.message, L"Programming error: SetNoiseBW() must be called before Compute().");
    EXPECT_EQ(e.stack, "CKACPRMeasurement::Compute\n");
    EXPECT_FALSE(bands.valid);  // a failed computation leaves no valid result
}

TEST(CKACPRMeasBands, DefaultsCopiesNameAndClear) {
    CKACPRMeasBands b;
    EXPECT_EQ(b.centerBandwidth, 1e6);
    EXPECT_TRUE(b.relative);
    EXPECT_EQ(b.adjacentOffset, 1.2e6);
    EXPECT_EQ(b.adjacent2Offset, 2.4e6);
    EXPECT_EQ(b.extraOffset, 2e6);
    EXPECT_EQ(b.extraBandwidth, 1e5);
    EXPECT_EQ(b.numAverages, 1);
    EXPECT_STREQ(b.GetName(), L"");

    b.SetName(L"Receiver Spectrum");
    b.upperAdj2RatioAvg = 0.25f;
    b.averageCount = 3;
    b.valid = true;
    CKACPRMeasBands copy;
    copy.Set(&b);
    EXPECT_STREQ(copy.GetName(), L"Receiver Spectrum");
    EXPECT_EQ(copy.upperAdj2RatioAvg, 0.25f);
    copy.Set(nullptr);
    EXPECT_EQ(copy.averageCount, 3);
    copy.ClearResults();
    EXPECT_FALSE(copy.valid);
    EXPECT_EQ(copy.averageCount, 0);
    EXPECT_EQ(copy.upperAdj2RatioAvg, 0.0f);
    EXPECT_STREQ(copy.GetName(), L"Receiver Spectrum");

    copy.SetName(L"");
    EXPECT_STREQ(copy.GetName(), L"");
    const std::wstring longName(100, L'x');
    copy.SetName(longName.c_str());
    EXPECT_EQ(std::wstring(copy.GetName()), std::wstring(63, L'x'));
}

}  // namespace
