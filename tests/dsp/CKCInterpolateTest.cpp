/*
 * Tests CKCInterpolate, which raises the sample rate of complex data by an integer rate made of
 * stages of 2, 3, 5 and 7. The tests cover accepting and factoring rates, copying at rate one,
 * keeping a tone's amplitude while suppressing images, and matching a double-precision reference
 * including its circular edges. They also cover writing into a caller's array, agreeing with a
 * scipy fixture in the interior, and failing on oversized outputs and bad arguments. The helpers
 * Taps, ReferenceStage, ReferenceInterpolate and StagesOf rebuild the expected result. Each stage
 * zero-stuffs by its factor with gain equal to that factor, then filters circularly with the
 * factor's tap table.
 */
#include "dsp/CKCInterpolate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

#include "core/CKCArrayTD.h"
#include "dsp/CKInterpFilterTaps.h"
#include "tests/core/CKArrayTestSupport.h"
#include "tests/dsp/CKCInterpolateFixture.h"

namespace {

using cd = std::complex<double>;

TEST(CKCInterpolate, FactorsRatesIntoStages) {
    // Each case gives a rate, whether it should be accepted, and the expected count of stages of
    // each factor.
    struct Case {
        int rate;
        bool ok;
        int twos, threes, fives, sevens;
    };
    // For example, 210 = 2*3*5*7 gives one stage of each, 1 << 30 gives thirty 2s, and 22 = 2*11
    // is refused. INT_MIN and the other rates below 1 are refused too.
    const Case cases[] = {
        {1, true, 0, 0, 0, 0},   {4, true, 2, 0, 0, 0},        {10, true, 1, 0, 1, 0},
        {12, true, 2, 1, 0, 0},  {49, true, 0, 0, 0, 2},       {210, true, 1, 1, 1, 1},
        {16, true, 4, 0, 0, 0},  {63, true, 0, 2, 0, 1},       {1 << 30, true, 30, 0, 0, 0},
        {11, false, 0, 0, 0, 0}, {0, false, 0, 0, 0, 0},       {-4, false, 0, 0, 0, 0},
        {22, false, 0, 0, 0, 0}, {INT_MAX, false, 0, 0, 0, 0}, {INT_MIN, false, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        CKCInterpolate interp;
        // A valid rate of 6 is set first so that a refused rate can be seen to leave it in place.
        ASSERT_TRUE(interp.SetInterpolationRate(6));
        EXPECT_EQ(interp.SetInterpolationRate(c.rate), c.ok) << c.rate;
        EXPECT_EQ(CKCInterpolate::IsValidInterpolationRate(c.rate), c.ok) << c.rate;
        int twos = -1, threes = -1, fives = -1, sevens = -1;
        // The counts start at -1, so a count the call did not write would show.
        interp.GetStageCounts(&twos, &threes, &fives, &sevens);
        if (c.ok) {
            EXPECT_EQ(interp.GetInterpolationRate(), c.rate);
            EXPECT_EQ(twos, c.twos) << c.rate;
            EXPECT_EQ(threes, c.threes) << c.rate;
            EXPECT_EQ(fives, c.fives) << c.rate;
            EXPECT_EQ(sevens, c.sevens) << c.rate;
        } else {
            // The earlier rate 6 stands.
            EXPECT_EQ(interp.GetInterpolationRate(), 6) << c.rate;
            // Rate 6 factors as one 2 and one 3.
            EXPECT_EQ(twos, 1);
            EXPECT_EQ(threes, 1);
            EXPECT_EQ(fives + sevens, 0);
        }
    }
}

// At rate 1 there is no stage: the output equals the input bit for bit, at the input rate and with
// time origin 0.
TEST(CKCInterpolate, RateOneCopiesTheInput) {
    CKCInterpolate interp;
    ASSERT_TRUE(interp.SetInterpolationRate(1));
    const CKComplex x[3] = {CKComplex(1.0f, 2.0f), CKComplex(-3.0f, 0.5f), CKComplex(0.25f, 0.0f)};
    interp.Compute(x, 3, 2e6);
    const CKCArrayTD* out = interp.GetOutput();
    ASSERT_EQ(out->GetNumPoints(), 3);
    EXPECT_EQ(out->GetSampleRate(), 2e6);
    EXPECT_EQ(out->GetTimeOrigin(), 0.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out->GetData()[i].re, x[i].re);
        EXPECT_EQ(out->GetData()[i].im, x[i].im);
    }
}

// Maps a factor to its tap table and length. Any factor other than 2, 3 or 5 gets the 7 table.
const float* Taps(int factor, int* length) {
    switch (factor) {
        case 2:
            *length = kInterpFilterLength2;
            return kInterpFilterTaps2;
        case 3:
            *length = kInterpFilterLength3;
            return kInterpFilterTaps3;
        case 5:
            *length = kInterpFilterLength5;
            return kInterpFilterTaps5;
        default:
            *length = kInterpFilterLength7;
            return kInterpFilterTaps7;
    }
}

// One stage in double precision: zero-stuffing with gain L, then the circular filter.
std::vector<cd> ReferenceStage(const std::vector<cd>& x, int factor) {
    // T is filled in by Taps through the pointer.
    int T = 0;
    const float* h = Taps(factor, &T);
    const int n = static_cast<int>(x.size()) * factor;
    std::vector<cd> y(n);
    for (size_t i = 0; i < x.size(); ++i)
        y[i * factor] = static_cast<double>(factor) * x[i];
    std::vector<cd> out(n);
    for (int i = 0; i < n; ++i) {
        cd s = 0.0;
        for (int k = 0; k < T; ++k)
            s += static_cast<double>(h[k]) * y[(((i - T / 2 + k) % n) + n) % n];
        out[i] = s;
    }
    return out;
}

// Runs the stages in the order given, each on the previous stage's full output.
std::vector<cd> ReferenceInterpolate(std::vector<cd> x, const std::vector<int>& stages) {
    for (int factor : stages)
        x = ReferenceStage(x, factor);
    return x;
}

// Divides out 2s, then 3s, 5s and 7s, so 12 gives {2, 2, 3}. Any other prime factor is dropped, so
// callers pass only accepted rates.
std::vector<int> StagesOf(int rate) {
    std::vector<int> stages;
    for (int f : {2, 3, 5, 7})
        while (rate % f == 0) {
            stages.push_back(f);
            rate /= f;
        }
    return stages;
}

// A tone at 0.3 of the input rate, periodic in the capture so that the circular edges are seamless:
// the output's spectrum then holds the tone in one bin and the residual images in others.
TEST(CKCInterpolate, ToneKeepsItsAmplitudeAndImagesStayBelowMinus88dB) {
    // 0.3 * 200 = 60 whole cycles, so the wrap at the ends joins the tone without a step.
    const int n = 200;  // 60 periods
    const double amplitude = 0.7;
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i) {
        const double phase = 2.0 * std::numbers::pi * 0.3 * i;
        x[i] = CKComplex(amplitude * std::cos(phase), amplitude * std::sin(phase));
    }
    for (int rate : {2, 3, 4, 5, 7, 8, 10}) {
        CKCInterpolate interp;
        ASSERT_TRUE(interp.SetInterpolationRate(rate));
        interp.Compute(x.data(), n, 1e6);
        const CKCArrayTD* out = interp.GetOutput();
        const int N = n * rate;
        ASSERT_EQ(out->GetNumPoints(), N);
        EXPECT_DOUBLE_EQ(out->GetSampleRate(), 1e6 * rate);
        // The direct DFT of the output, bin k at k / N of the output rate.
        std::vector<cd> twiddle(N);
        // Entry m is exp(-2 pi i m / N). Reducing k * m modulo N picks the entry for any bin.
        for (int m = 0; m < N; ++m)
            twiddle[m] = std::polar(1.0, -2.0 * std::numbers::pi * m / N);
        double worstImage = 0.0;
        for (int k = 0; k < N; ++k) {
            cd s = 0.0;
            for (int m = 0; m < N; ++m)
                s += cd(out->GetData()[m].re, out->GetData()[m].im) * twiddle[(static_cast<long>(k) * m) % N];
            // Dividing by N and the amplitude makes a tone that keeps its full amplitude read 1,
            // or 0 dB.
            const double level = std::abs(s) / N / amplitude;
            // The tone makes 60 cycles over the capture at every rate, so it sits in bin 60. For
            // example, 60 / (200 * rate) of the output rate equals 0.3 of the input rate.
            if (k == 60)
                EXPECT_NEAR(20.0 * std::log10(level), 0.0, 0.001) << "rate " << rate;
            else
                worstImage = std::max(worstImage, level);
        }
        // Every other bin, images and leakage alike, must be at least 88 dB below the tone.
        EXPECT_LE(20.0 * std::log10(worstImage), -88.0) << "rate " << rate;
    }
}

TEST(CKCInterpolate, EqualsStageByStageReferenceIncludingEdges) {
    const int n = 37;
    std::vector<CKComplex> x(n);
    std::vector<cd> xd(n);
    for (int i = 0; i < n; ++i) {
        x[i] = CKComplex(std::cos(0.9 * i) + 0.3 * std::sin(0.1 * i * i), std::sin(0.4 * i) - 0.25);
        xd[i] = cd(x[i].re, x[i].im);
    }
    // One object for all rates, each twice: its kept buffers must not leak one result into the next.
    CKCInterpolate interp;
    // Rates run up and back down, so each rate follows a different earlier one.
    for (int rate : {2, 3, 4, 5, 7, 8, 10, 12, 10, 8, 2}) {
        ASSERT_TRUE(interp.SetInterpolationRate(rate));
        interp.Compute(x.data(), n, 1.0);
        const std::vector<int> stages = StagesOf(rate);
        const std::vector<cd> ref = ReferenceInterpolate(xd, stages);
        const CKComplex* y = interp.GetOutput()->GetData();
        double worst = 0.0;
        for (size_t i = 0; i < ref.size(); ++i)
            worst = std::max(worst, std::abs(cd(y[i].re, y[i].im) - ref[i]));
        // An absolute bound of 2e-6 over every point, the wrapped edges included.
        EXPECT_LT(worst, 2e-6) << "rate " << rate;
        // Only stage lists whose first and last factors differ are reversed. For example, 10 = {2,
        // 5} becomes {5, 2}, while 8 = {2, 2, 2} is skipped.
        if (stages.size() > 1 && stages.front() != stages.back()) {
            // The order of the stages matters: the reverse order is measurably different.
            const std::vector<cd> reversed = ReferenceInterpolate(xd, {stages.rbegin(), stages.rend()});
            double difference = 0.0;
            for (size_t i = 0; i < ref.size(); ++i)
                difference = std::max(difference, std::abs(reversed[i] - ref[i]));
            EXPECT_GT(difference, 1e-5) << "rate " << rate;
        }
    }
}

TEST(CKCInterpolate, ComputesIntoTheCallersArrayAlsoFromItsOwnData) {
    const int n = 37;
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = CKComplex(std::cos(0.9 * i), std::sin(0.4 * i) - 0.25);
    for (int rate : {1, 2, 10}) {
        CKCInterpolate interp;
        ASSERT_TRUE(interp.SetInterpolationRate(rate));
        // The result computed into the object's own output is the expected value for both runs
        // below.
        interp.Compute(x.data(), n, 3.0);
        const std::vector<CKComplex> expected(interp.GetOutput()->GetData(),
                                              interp.GetOutput()->GetData() + n * rate);
        CKCArrayTD target;
        // The target starts with time origin 0.5, and the result must replace it with 0.
        target.Set(x.data(), n, 3.0, 0.5);
        // First from the caller's data, then from the target's own buffer, which the result replaces.
        for (bool fromTarget : {false, true}) {
            const CKComplex* in = fromTarget ? target.GetData() : x.data();
            // In the second pass the input is the target's own buffer, and the result must still
            // equal the one computed from separate input.
            interp.Compute(in, n, 3.0, &target);
            ASSERT_EQ(target.GetNumPoints(), n * rate) << rate;
            EXPECT_EQ(target.GetSampleRate(), 3.0 * rate);
            EXPECT_EQ(target.GetTimeOrigin(), 0.0);
            for (int i = 0; i < n * rate; ++i) {
                EXPECT_EQ(target.GetData()[i].re, expected[i].re) << rate << " " << i;
                EXPECT_EQ(target.GetData()[i].im, expected[i].im) << rate << " " << i;
            }
            // After the first pass the target holds the interpolated result, so it is refilled. At
            // rate 1 the result equals the input, so no refill is needed.
            if (rate > 1)
                target.Set(x.data(), n, 3.0, 0.5);
        }
        // The stages do not work on the caller's array afterwards.
        const CaughtError e = CatchError([&] { interp.InterpolateBy2(); });
        // After computing into a caller's array, a stage called alone throws a null-input error.
        EXPECT_EQ(e.message, L"Null pointer to input data.");
        EXPECT_EQ(e.stack, "CKCInterpolate::InterpolateBy2\n");
    }
    CKCInterpolate interp;
    ASSERT_TRUE(interp.SetInterpolationRate(2));
    // Passing a null target is refused.
    const CaughtError e = CatchError([&] { interp.Compute(x.data(), n, 3.0, nullptr); });
    EXPECT_EQ(e.message, L"Null pointer to output array.");
    EXPECT_EQ(e.stack, "CKCInterpolate::Compute\n");
}

// One stage against scipy's polyphase resampler with the same taps (tools/filterdesign): equal where no
// tap reaches past either end (scipy pads with zeros where the stage wraps round).
TEST(CKCInterpolate, OneStageMatchesTheScipyFixtureInTheInterior) {
    std::vector<CKComplex> x(kFixtureNumInput);
    for (int i = 0; i < kFixtureNumInput; ++i)
        x[i] = CKComplex(kFixtureInput[i][0], kFixtureInput[i][1]);
    struct Case {
        int factor;
        const double (*expected)[2];
    };
    const Case cases[] = {{2, kFixtureStage2}, {3, kFixtureStage3}, {5, kFixtureStage5}, {7, kFixtureStage7}};
    for (const Case& c : cases) {
        int T = 0;
        // Only the length T is needed here, to bound the interior.
        Taps(c.factor, &T);
        CKCInterpolate interp;
        ASSERT_TRUE(interp.SetInterpolationRate(c.factor));
        interp.Compute(x.data(), kFixtureNumInput, 1.0);
        const CKComplex* y = interp.GetOutput()->GetData();
        const int n = kFixtureNumInput * c.factor;
        int compared = 0;
        // Points closer than T/2 to either end take in wrapped input, where scipy uses zeros
        // instead, so only the points between are compared.
        for (int i = T / 2; i < n - T / 2; ++i, ++compared) {
            EXPECT_NEAR(y[i].re, c.expected[i][0], 2e-6) << c.factor << " " << i;
            EXPECT_NEAR(y[i].im, c.expected[i][1], 2e-6) << c.factor << " " << i;
        }
        // More than 20 interior points must have been compared, so the case is not empty.
        EXPECT_GT(compared, 20);
    }
}

// A rate is taken whatever the input, but n * rate points must fit in one array: a rate too large for
// the input fails before any stage takes a buffer, and leaves no output.
TEST(CKCInterpolate, OutputTooLargeFailsBeforeAnyStage) {
    const CKComplex x[4] = {CKComplex(1.0f, 0.0f), CKComplex(0.0f, 1.0f), CKComplex(-1.0f, 0.0f),
                            CKComplex(0.0f, -1.0f)};
    CKCInterpolate interp;
    ASSERT_TRUE(interp.SetInterpolationRate(2));
    interp.Compute(x, 4, 1.0);
    ASSERT_EQ(interp.GetOutput()->GetNumPoints(), 8);
    ASSERT_TRUE(interp.SetInterpolationRate(1 << 29));  // 4 * 2^29 = 2^31 points: one too many
    CKCArrayTD target;
    // Both forms of Compute, into the object's own output and into a caller's array, must fail the
    // same way.
    const std::function<void()> calls[] = {[&] { interp.Compute(x, 4, 1.0); },
                                           [&] { interp.Compute(x, 4, 1.0, &target); }};
    for (const auto& call : calls) {
        const CaughtError e = CatchError(call);
        ASSERT_TRUE(e.thrown);
        EXPECT_EQ(e.message, L"Error allocating memory.");
        EXPECT_EQ(e.stack, "CKCInterpolate::Compute\n");
    }
    // The failed calls leave both the object's output and the target with no points.
    EXPECT_EQ(interp.GetOutput()->GetNumPoints(), 0);
    EXPECT_EQ(target.GetNumPoints(), 0);
    // A rate that fits works again.
    ASSERT_TRUE(interp.SetInterpolationRate(2 * 3 * 5 * 7));
    interp.Compute(x, 4, 1.0);
    EXPECT_EQ(interp.GetOutput()->GetNumPoints(), 4 * 210);
}

TEST(CKCInterpolate, Errors) {
    const CKComplex x[4];
    // This object is never given a rate.
    CKCInterpolate unset;
    CKCInterpolate interp;
    ASSERT_TRUE(interp.SetInterpolationRate(2));
    struct Case {
        std::function<void()> call;
        const wchar_t* message;
        const char* stack;
    };
    // The cases are a null input, zero points, a zero sample rate, no rate set, and a stage called
    // with no input.
    const Case cases[] = {
        {[&] { interp.Compute(nullptr, 4, 1.0); }, L"Null pointer to input data.",
         "CKCInterpolate::Compute\n"},
        {[&] { interp.Compute(x, 0, 1.0); }, L"Invalid number of input points.", "CKCInterpolate::Compute\n"},
        {[&] { interp.Compute(x, 4, 0.0); }, L"Invalid input sample rate.", "CKCInterpolate::Compute\n"},
        {[&] { unset.Compute(x, 4, 1.0); }, L"Coding error: Call SetInterpolationRate() first.",
         "CKCInterpolate::Compute\n"},
        {[&] { unset.InterpolateBy3(); }, L"Null pointer to input data.", "CKCInterpolate::InterpolateBy3\n"},
    };
    for (const Case& c : cases) {
        const CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, c.stack);
    }
}

}  // namespace
