/*
 * Tests the normalised cross-correlation of a signal with a shorter reference, against a direct
 * double-precision sum at chosen lags. ComputeWithNormalization takes the signal and its length,
 * the reference and its length, and an optional lag count that defaults to N - M + 1. The object
 * keeps the coefficients, their magnitudes and the maximum, which the getters read. Two
 * normalisations are covered: by the reference energy alone, or by the square root of the
 * reference energy times the energy of the signal window under it. Other tests cover state kept
 * across calls, silent inputs, and the order in which argument errors are reported.
 */
#include "dsp/CKCorrelate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "tests/core/CKArrayTestSupport.h"

namespace {

using cd = std::complex<double>;

// A linear-FM chirp sweeping -0.4 .. 0.4 of the sample rate over n points.
std::vector<CKComplex> Chirp(int n) {
    // The phase 2 pi (-0.4 i + 0.4 i^2 / n) has an instantaneous frequency of -0.4 + 0.8 i / n
    // cycles per sample, which sweeps -0.4 to +0.4. Its narrow autocorrelation peak makes the
    // delay unambiguous.
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double phase = 2.0 * std::numbers::pi * (-0.4 * n * t + 0.4 * n * t * t);
        x[i] = CKComplex(std::cos(phase), std::sin(phase));
    }
    return x;
}

std::vector<CKComplex> RandomSignal(int n, unsigned seed) {
    // Complex noise with unit variance in each of the real and imaginary parts.
    std::mt19937 gen(seed);
    std::normal_distribution<float> g(0.0f, 1.0f);
    std::vector<CKComplex> x(n);
    for (auto& v : x) {
        v = CKComplex(g(gen), g(gen));
    }
    return x;
}

// The normalised correlation summed directly in double.
cd Direct(const std::vector<CKComplex>& s, const std::vector<CKComplex>& r, int k, int type) {
    // s is read from lag k over M points, so k + M may not exceed s.size(). The sum takes the
    // signal times the conjugate reference; er is the reference energy and w the energy of that
    // signal window.
    cd sum = 0.0;
    double er = 0.0, w = 0.0;
    for (std::size_t m = 0; m < r.size(); ++m) {
        const cd sv(s[m + k].re, s[m + k].im), rv(r[m].re, r[m].im);
        sum += sv * std::conj(rv);
        er += std::norm(rv);
        w += std::norm(sv);
    }
    // Reference-energy normalisation gives the signal's gain against the reference. Sliding-energy
    // normalisation gives a coefficient of magnitude at most 1.
    return type == kNormRefEnergy ? sum / er : sum / std::sqrt(er * w);
}

float Mag(const CKComplex& c) {
    return std::hypot(c.re, c.im);
}

}  // namespace

TEST(CKCorrelate, DelayedScaledChirpPeaksAtItsDelay) {
    // The signal is zero except for the reference times 3 starting at index 17. Lag 17 covers it
    // exactly: under sliding energy w = 9 er, so 3 er / sqrt(9 er^2) = 1; under reference energy
    // the result is 3 er / er = 3.
    const int M = 256, N = 1024, delay = 17;
    const auto r = Chirp(M);
    std::vector<CKComplex> s(N);
    for (int m = 0; m < M; ++m) {
        s[m + delay] = CKComplex(3.0f * r[m].re, 3.0f * r[m].im);
    }
    const struct {
        int type;
        float peak;
    } cases[] = {{kNormSlidingEnergy, 1.0f}, {kNormRefEnergy, 3.0f}};
    for (const auto& c : cases) {
        CKCorrelate corr;
        corr.SetNormalizationType(c.type);
        corr.ComputeWithNormalization(s.data(), N, r.data(), M);
        // The default lag count is N - M + 1 = 1024 - 256 + 1 = 769.
        EXPECT_EQ(corr.GetNumPoints(), N - M + 1);
        EXPECT_EQ(corr.GetMaxIndex(), delay);
        EXPECT_NEAR(corr.GetMaxMagnitude(), c.peak, 1e-4f * c.peak);
        // A real positive peak shows that the reference, not the signal, is conjugated.
        EXPECT_NEAR(corr.GetMaxValue().re, c.peak, 1e-4f * c.peak);  // in phase
        EXPECT_NEAR(corr.GetMagnitudePtr()[delay], c.peak, 1e-4f * c.peak);
    }
}

TEST(CKCorrelate, MatchesTheDirectSumAcrossTheResummationPoints) {
    // The lags checked lie on both sides of 2000 and 4000, the resummation points of the test
    // name, plus both ends. The weakened stretch from 1500 to 2600 makes any error in the window
    // energy show up against a small true value.
    const int M = 100, N = 4500;
    const auto r = RandomSignal(M, 1u);
    auto s = RandomSignal(N, 2u);
    for (int i = 1500; i < 2600; ++i) {
        s[i] = CKComplex(s[i].re * 0.01f, s[i].im * 0.01f);  // a weak stretch tests the relative accuracy
    }
    for (int type : {kNormSlidingEnergy, kNormRefEnergy}) {
        CKCorrelate corr;
        corr.SetNormalizationType(type);
        corr.ComputeWithNormalization(s.data(), N, r.data(), M);
        ASSERT_EQ(corr.GetNumPoints(), N - M + 1);
        for (int k : {0, 1, 1999, 2000, 2001, 3999, 4000, N - M}) {
            const cd expected = Direct(s, r, k, type);
            const CKComplex got = corr.GetOutputPtr()[k];
            // Sliding-energy coefficients have magnitude at most 1, so an absolute tolerance fits
            // them. Reference-energy values scale with the signal, so their tolerance is taken
            // relative to the lag-0 value.
            const double tolerance =
                type == kNormSlidingEnergy ? 2e-5 : 2e-5 * std::abs(Direct(s, r, 0, type));
            EXPECT_NEAR(got.re, expected.real(), tolerance) << type << " lag " << k;
            EXPECT_NEAR(got.im, expected.imag(), tolerance) << type << " lag " << k;
        }
    }
}

// The reference spectrum is kept between calls and the transform is only as long as the output lags
// need: a reference changed in place, a changed lag count and a changed length must all be recomputed.
TEST(CKCorrelate, ChangedReferenceLagCountOrLengthMatchesTheDirectSum) {
    const int M = 100, N = 4500;
    auto r = RandomSignal(M, 1u);
    const auto s = RandomSignal(N, 2u);
    CKCorrelate corr;
    corr.SetNormalizationType(kNormRefEnergy);
    struct Step {
        unsigned referenceSeed;  // 0: the reference stays
        int signalPoints;
        int corrPoints;
    };
    // The steps change one thing at a time. First the reference values change in place (seeds 3,
    // then 4), then the lag count drops to 10 and 29. The signal then shortens to 1000 points with
    // its full 901 lags, and finally larger lag counts return.
    const Step steps[] = {{0, N, N - M + 1}, {3u, N, N - M + 1}, {0, N, 10},   {0, N, 29},
                          {4u, N, 29},       {0, 1000, 901},     {0, N, 4000}, {0, N, N - M + 1}};
    for (const Step& step : steps) {
        if (step.referenceSeed != 0) {
            const auto fresh = RandomSignal(M, step.referenceSeed);
            std::copy(fresh.begin(), fresh.end(), r.begin());  // same storage, new values
        }
        corr.ComputeWithNormalization(s.data(), step.signalPoints, r.data(), M, step.corrPoints);
        ASSERT_EQ(corr.GetNumPoints(), step.corrPoints);
        // Relative to lag 0 of the current reference, since reference-energy output scales with
        // the data.
        const double tolerance = 2e-5 * std::abs(Direct(s, r, 0, kNormRefEnergy));
        for (int k : {0, 1, step.corrPoints / 2, step.corrPoints - 1}) {
            const cd expected = Direct(s, r, k, kNormRefEnergy);
            EXPECT_NEAR(corr.GetOutputPtr()[k].re, expected.real(), tolerance) << step.corrPoints << " " << k;
            EXPECT_NEAR(corr.GetOutputPtr()[k].im, expected.imag(), tolerance) << step.corrPoints << " " << k;
        }
    }
}

TEST(CKCorrelate, LagCountsAndSpecialSignals) {
    const auto r = Chirp(50);
    std::vector<CKComplex> s(100);
    std::copy(r.begin(), r.end(), s.begin());
    CKCorrelate corr;
    // A signal as long as the reference leaves exactly one lag, where the chirp meets itself with
    // magnitude 1.
    corr.ComputeWithNormalization(s.data(), 50, r.data(), 50);
    EXPECT_EQ(corr.GetNumPoints(), 1);
    EXPECT_NEAR(Mag(corr.GetOutputPtr()[0]), 1.0f, 1e-5f);

    // With N = 100 and M = 50 the largest lag count allowed is N - M + 1 = 51; 52 is refused.
    corr.ComputeWithNormalization(s.data(), 100, r.data(), 50, 51);
    EXPECT_EQ(corr.GetNumPoints(), 51);
    auto e = CatchError([&] { corr.ComputeWithNormalization(s.data(), 100, r.data(), 50, 52); });
    EXPECT_EQ(e.message, L"Too few signal points for the requested number of correlation points.");
    EXPECT_EQ(e.stack, "CKCorrelate::ComputeWithNormalization\n");

    // A silent signal gives zeros, not a division by zero.
    const std::vector<CKComplex> zeros(100);
    // Every lag sees only zero signal, so every output must be exactly 0.
    corr.ComputeWithNormalization(zeros.data(), 100, r.data(), 50);
    for (int k = 0; k < corr.GetNumPoints(); ++k) {
        EXPECT_EQ(Mag(corr.GetOutputPtr()[k]), 0.0f);
    }
}

TEST(CKCorrelate, SilentReferenceIsAnErrorForReferenceEnergy) {
    const std::vector<CKComplex> reference(50);
    const auto s = RandomSignal(200, 4u);
    CKCorrelate corr;
    corr.SetNormalizationType(kNormRefEnergy);
    auto e = CatchError([&] { corr.ComputeWithNormalization(s.data(), 200, reference.data(), 50); });
    EXPECT_EQ(e.message, L"The reference waveform has no energy.");
    // The stack shows that the energy check sits in ComputeNorm, called from
    // ComputeWithNormalization.
    EXPECT_EQ(e.stack, "CKCorrelate::ComputeNorm\nCKCorrelate::ComputeWithNormalization\n");
}

TEST(CKCorrelate, ErrorsInOrder) {
    CKComplex x[4];
    const struct {
        int type;
        const CKComplex *s, *r;
        int n, m, k;
        const wchar_t* message;
    } cases[] = {
        {3, nullptr, nullptr, 0, 0, 0, L"Invalid type of normalization for computation of a correlation."},
        {0, x, x, 4, 2, 1, L"Invalid type of normalization for computation of a correlation."},
        {1, nullptr, x, 4, 2, 1, L"Null pointer to input array."},
        {2, x, nullptr, 4, 2, 1, L"Null pointer to input array."},
        {1, x, x, 0, 2, 1, L"Invalid number of input points for an array."},
        {1, x, x, 4, 0, 1, L"Invalid number of input points for an array."},
        {1, x, x, 4, 2, 0, L"Invalid number of time correlation points."},
        {1, x, x, 4, 2, 4, L"Too few signal points for the requested number of correlation points."},
    };
    for (const auto& c : cases) {
        CKCorrelate corr;
        corr.SetNormalizationType(c.type);
        auto e = CatchError([&] { corr.ComputeWithNormalization(c.s, c.n, c.r, c.m, c.k); });
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, "CKCorrelate::ComputeWithNormalization\n");
    }
    CKCorrelate corr;
    // A fresh object has computed nothing, so there are no coefficients to search.
    auto e = CatchError([&] { corr.FindMax(); });
    EXPECT_EQ(e.message, L"No correlation coefficients.");
    EXPECT_EQ(e.stack, "CKCorrelate::FindMax\n");
}

TEST(CKCorrelate, RepeatedComputationsKeepTheBuffers) {
    const auto r = Chirp(64);
    const auto s = RandomSignal(1000, 5u);
    CKCorrelate corr;
    corr.ComputeWithNormalization(s.data(), 1000, r.data(), 64);
    const CKComplex* out = corr.GetOutputPtr();
    // The same sizes and then smaller ones reuse the output buffer, while the lag count follows
    // the new signal length: 500 - 64 + 1 = 437.
    corr.ComputeWithNormalization(s.data(), 1000, r.data(), 64);
    EXPECT_EQ(corr.GetOutputPtr(), out);
    corr.ComputeWithNormalization(s.data(), 500, r.data(), 64);
    EXPECT_EQ(corr.GetOutputPtr(), out);
    EXPECT_EQ(corr.GetNumPoints(), 437);
}
