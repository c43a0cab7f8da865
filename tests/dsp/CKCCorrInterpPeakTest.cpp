// The peak search of a correlation with interpolation over one pulse interval: it keeps clear of the
// interpolation's circular edges where the output leaves a whole interval between them.
#include "dsp/CKCCorrInterp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/CKCArrayTD.h"
#include "dsp/CKCInterpolate.h"
#include "dsp/CKCorrelate.h"

namespace {

constexpr double kRate = 1e6;
constexpr int kCodePoints = 64;
constexpr int kInterval = 500;

// A pulse of random phases (a sharp correlation peak at whole lags), repeated every kInterval samples
// from `first` on, in a capture of n samples.
struct PulseCapture {
    CKCArrayTD code, capture;
    PulseCapture(int n, int first) {
        std::mt19937 gen(11u);
        std::uniform_real_distribution<double> phase(0.0, 6.283185307179586);
        std::vector<CKComplex> c(kCodePoints), x(static_cast<size_t>(n), CKComplex(0.0f, 0.0f));
        for (CKComplex& v : c) {
            const double p = phase(gen);
            v = CKComplex(static_cast<float>(std::cos(p)), static_cast<float>(std::sin(p)));
        }
        for (int start = first; start + kCodePoints <= n; start += kInterval)
            for (int i = 0; i < kCodePoints; ++i)
                x[static_cast<size_t>(start + i)] = c[static_cast<size_t>(i)];
        code.Set(c.data(), kCodePoints, kRate, 0.0);
        capture.Set(x.data(), n, kRate, 0.0);
    }
};

int PeakIndex(PulseCapture& pulses, int rate) {
    CKCCorrInterp corr;
    corr.SetNormalizationType(kNormRefEnergy);
    EXPECT_TRUE(corr.SetInterpolationRate(rate));
    corr.SetSignal(&pulses.capture);
    corr.SetReference(&pulses.code);
    corr.SetPeakSearchDuration(kInterval / kRate);
    corr.Compute();
    const CKComplex v = corr.GetOutputPtr()->GetData()[corr.GetPeakIndex()];
    EXPECT_FLOAT_EQ(corr.GetPeakMagnitude(), std::hypot(v.re, v.im));
    return corr.GetPeakIndex();
}

}  // namespace

TEST(CKCCorrInterpPeak, SearchesOneIntervalClearOfTheInterpolationsEdges) {
    const struct {
        int rate;
        int first;  // the first pulse's lag
        int peak;   // the lag of the pulse whose peak the search finds
    } cases[] = {
        {4, 0, kInterval},        // at the start: taken from the next pulse
        {4, 18, kInterval + 18},  // still within the reach of the edge (75 points, 18.75 lags)
        {4, 19, 19},              // just clear of it
        {10, 18, kInterval + 18},
        {10, 19, 19},  // 189 points, 18.9 lags
        {1, 0, 0},     // no interpolation, no edge
        {4, 250, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " first " << c.first);
        PulseCapture pulses(4 * kInterval, c.first);
        EXPECT_EQ(PeakIndex(pulses, c.rate), c.peak * c.rate);
    }
}

TEST(CKCCorrInterpPeak, ACaptureOfOneIntervalIsSearchedFromItsStart) {
    // One interval of lags only: no whole interval lies clear of the edges, so the search takes the
    // first interval as it is, and the one pulse there is found where it lies.
    PulseCapture pulses(kInterval + kCodePoints - 1, 0);
    EXPECT_EQ(PeakIndex(pulses, 4), 0);
    PulseCapture late(kInterval + kCodePoints - 1, kInterval - kCodePoints - 40);
    EXPECT_EQ(PeakIndex(late, 4), (kInterval - kCodePoints - 40) * 4);
}

TEST(CKCCorrInterpPeak, TellsWhetherTheSearchSpannedOneIntervalClearOfTheEdges) {
    const struct {
        int rate;
        int lags;    // of the correlation: capture points - code points + 1
        int edge;    // the interpolation's reach, in points of the output
        bool clear;  // a whole interval fits between the edges
    } cases[] = {
        {4, 4 * kInterval, 75, true},     {4, kInterval + 38, 75, true},  // 2 * 75 points to spare: 37.5 lags
        {4, kInterval + 37, 75, false},                                   // a quarter of a lag short
        {4, kInterval, 75, false},        {4, kInterval / 2, 75, false},
        {10, kInterval + 38, 189, true},                            // 37.8 lags to spare
        {10, kInterval + 37, 189, false}, {1, kInterval, 0, true},  // no interpolation, no edge
        {1, kInterval - 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " lags " << c.lags);
        PulseCapture pulses(c.lags + kCodePoints - 1, 100);
        CKCCorrInterp corr;
        corr.SetNormalizationType(kNormRefEnergy);
        ASSERT_TRUE(corr.SetInterpolationRate(c.rate));
        corr.SetSignal(&pulses.capture);
        corr.SetReference(&pulses.code);
        corr.SetPeakSearchDuration(kInterval / kRate);
        corr.Compute();
        const int total = corr.GetOutputPtr()->GetNumPoints();
        ASSERT_EQ(total, c.lags * c.rate);
        EXPECT_EQ(corr.GetEdgePoints(), c.edge);
        EXPECT_EQ(corr.IsPeakSearchClear(), c.clear);
        // A clear search spans one interval from the first point past the edge; any other the first
        // interval, or the whole output when shorter.
        const int interval = kInterval * c.rate;
        EXPECT_EQ(corr.GetPeakSearchEnd(), c.clear ? c.edge + interval : std::min(interval, total));
        EXPECT_EQ(corr.GetPeakIndex(), 100 * c.rate);
    }
}
