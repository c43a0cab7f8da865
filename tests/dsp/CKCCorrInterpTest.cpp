/*
 * Tests the object that correlates a signal with a reference and interpolates the result, using a
 * linear-FM pulse as both inputs. The first test checks that the interpolated peak lands within a
 * tenth of a sample of a fractional delay. The second checks that a 0.5 Hz sample-rate mismatch is
 * accepted, that a 2 Hz mismatch throws, and how an object with no inputs fails. The third
 * compares the combined output with CKCorrelate followed by CKCInterpolate. Each test sets the
 * normalisation and rate, passes both arrays by pointer, calls Compute and reads GetOutputPtr.
 */
#include "dsp/CKCCorrInterp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/CKCArrayTD.h"
#include "dsp/CKCInterpolate.h"
#include "dsp/CKCorrelate.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// A linear-FM pulse of M samples at fs sweeping +-0.3 fs, evaluated at time t (seconds from its start);
// zero outside the pulse.
CKComplex Pulse(double t, int M, double fs) {
    // Pulse length in seconds: M = 200 at fs = 1e6 gives T = 200 microseconds.
    const double T = M / fs;
    if (t < 0.0 || t >= T) {
        return CKComplex();
    }
    // Instantaneous frequency is -0.3 fs + k t, which reaches +0.3 fs at t = T, so k = 0.6 fs / T.
    const double k = 0.6 * fs / T;  // sweep rate in Hz per second
    // The phase is 2 pi times the integral of that frequency: -0.3 fs t + k t^2 / 2.
    const double phase = 2.0 * std::numbers::pi * (-0.3 * fs * t + 0.5 * k * t * t);
    return CKComplex(std::cos(phase), std::sin(phase));
}

// Fills n points with the pulse starting delaySamples into the array, at rate fs and time origin
// 0.
void FillPulse(CKCArrayTD& a, int n, double delaySamples, int M, double fs) {
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i) {
        // With delay 40.3, sample 41 is 0.7 of a sample into the pulse, so fractional delays fall
        // between samples.
        x[i] = Pulse((i - delaySamples) / fs, M, fs);
    }
    a.Set(x.data(), n, fs, 0.0);
}

}  // namespace

TEST(CKCCorrInterp, FractionalDelayPeaksWithinATenthOfASample) {
    const double fs = 1e6;
    const int M = 200, N = 600, rate = 8;
    CKCArrayTD reference, signal;
    // The reference is the undelayed pulse, exactly M points long.
    FillPulse(reference, M, 0.0, M, fs);
    for (double delay : {40.3, 123.55, 301.875}) {
        FillPulse(signal, N, delay, M, fs);
        CKCCorrInterp ci;
        ci.SetNormalizationType(kNormSlidingEnergy);
        ASSERT_TRUE(ci.SetInterpolationRate(rate));
        ci.SetSignal(&signal);
        ci.SetReference(&reference);
        ci.Compute();
        const CKCArrayTD* out = ci.GetOutputPtr();
        // There are N - M + 1 = 401 full-overlap lags, and each becomes 8 points at rate 8, giving
        // 3208.
        ASSERT_EQ(out->GetNumPoints(), (N - M + 1) * rate);
        EXPECT_DOUBLE_EQ(out->GetSampleRate(), fs * rate);
        EXPECT_EQ(out->GetTimeOrigin(), 0.0);
        // The largest magnitude wins, and the first index is kept on ties.
        int peak = 0;
        float best = -1.0f;
        for (int i = 0; i < out->GetNumPoints(); ++i) {
            const float m = std::hypot(out->GetData()[i].re, out->GetData()[i].im);
            if (m > best) {
                best = m;
                peak = i;
            }
        }
        // Dividing the index by the rate gives the lag in input samples. For delay 123.55, index
        // 988 gives 123.5.
        EXPECT_NEAR(static_cast<double>(peak) / rate, delay, 0.1) << delay;
        // The normalised peak must stay above 0.9 even when the true peak lies between output
        // points.
        EXPECT_GT(best, 0.9f);
    }
}

TEST(CKCCorrInterp, SampleRatesMustAgreeWithinOneHertz) {
    CKCArrayTD reference, signal;
    FillPulse(reference, 50, 0.0, 50, 1e6);
    FillPulse(signal, 100, 10.0, 50, 1e6);
    CKCCorrInterp ci;
    ci.SetInterpolationRate(2);
    ci.SetSignal(&signal);
    ci.SetReference(&reference);
    // The rate is changed after SetSignal, and Compute still sees it, because the array is held by
    // pointer.
    signal.SetSampleRate(1e6 + 0.5);
    ci.Compute();
    // 100 - 50 + 1 = 51 lags, each giving 2 points.
    EXPECT_EQ(ci.GetOutputPtr()->GetNumPoints(), 51 * 2);

    signal.SetSampleRate(1e6 + 2.0);
    auto e = CatchError([&] { ci.Compute(); });
    EXPECT_EQ(e.message, L"The input waveforms have different sample rates.");
    EXPECT_EQ(e.stack, "CKCCorrInterp::Compute\n");

    // This object has no signal or reference, so Compute throws and no output array exists.
    CKCCorrInterp empty;
    e = CatchError([&] { empty.Compute(); });
    EXPECT_EQ(e.message, L"Null pointer to input array.");
    EXPECT_EQ(empty.GetOutputPtr(), nullptr);
    // 11 has a prime factor other than 2, 3, 5 and 7, so it is refused.
    EXPECT_FALSE(empty.SetInterpolationRate(11));
}

// The gain of the interpolation stages and the inverse transform's 1/L are folded into the correlation's
// normalisation pass; the result is that of the correlation followed by the interpolation with its gains,
// within single-precision rounding.
TEST(CKCCorrInterp, FoldedScalingsGiveTheStepByStepResult) {
    const double fs = 2e6;
    const int M = 150, N = 1000;
    CKCArrayTD reference, signal;
    FillPulse(reference, M, 0.0, M, fs);
    FillPulse(signal, N, 217.4, M, fs);
    // Both normalisations are tried at rates of one stage, two stages, a prime and the mixed 21 =
    // 3 * 7.
    for (int normType : {kNormSlidingEnergy, kNormRefEnergy}) {
        for (int rate : {1, 4, 5, 10, 21}) {
            SCOPED_TRACE(testing::Message() << "norm " << normType << " rate " << rate);
            CKCCorrInterp ci;
            ci.SetNormalizationType(normType);
            ASSERT_TRUE(ci.SetInterpolationRate(rate));
            ci.SetSignal(&signal);
            ci.SetReference(&reference);
            ci.Compute();

            CKCorrelate corr;
            corr.SetNormalizationType(normType);
            corr.SetFindMax(false);
            corr.ComputeWithNormalization(signal.GetData(), N, reference.GetData(), M);
            CKCInterpolate interp;
            ASSERT_TRUE(interp.SetInterpolationRate(rate));
            // The unnormalised-by-interpolation chain: the correlation output is interpolated at
            // the input rate fs.
            interp.Compute(corr.GetOutputPtr(), corr.GetNumPoints(), fs);

            const CKCArrayTD* folded = ci.GetOutputPtr();
            const CKCArrayTD* steps = interp.GetOutput();
            ASSERT_EQ(folded->GetNumPoints(), steps->GetNumPoints());
            // The tolerance scales with the largest output magnitude, at 2e-6 of it, about
            // single-precision rounding.
            float largest = 0.0f;
            for (int i = 0; i < steps->GetNumPoints(); ++i)
                largest = std::max(largest, std::hypot(steps->GetData()[i].re, steps->GetData()[i].im));
            for (int i = 0; i < steps->GetNumPoints(); ++i) {
                const CKComplex a = folded->GetData()[i], b = steps->GetData()[i];
                ASSERT_NEAR(a.re, b.re, 2e-6f * largest) << i;
                ASSERT_NEAR(a.im, b.im, 2e-6f * largest) << i;
            }
        }
    }
}
