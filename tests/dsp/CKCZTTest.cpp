/*
 * Checks the chirp-z transform against direct double-precision sums over the same time and
 * frequency grids, in both directions. Each case stores the time and frequency parameters and then
 * calls Initialize, the order SetUpTransform fixes. Only then does Compute read GetInputLength
 * points and leave GetOutputLength results behind GetOutputPtr. Further tests check that a
 * repeated set-up gives bit-identical output and that a changed grid takes effect. They also check
 * that errors name their method and leave the stored parameters in place, and that fresh objects
 * of known lengths create no new FFT plans.
 */
#include "dsp/CKCZT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/CKFFT.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

using cd = std::complex<double>;

// A sampling grid of N times t0 + n dt and M frequencies f0 + k df; the transform type decides
// which of the two is the input.
struct Grid {
    double t0, dt;
    int N;
    double f0, df;
    int M;
};

std::vector<CKComplex> RandomSignal(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<CKComplex> x(n);
    for (auto& v : x) {
        v = CKComplex(u(gen), u(gen));
    }
    return x;
}

// The sums evaluated directly in double.
std::vector<cd> DirectSum(const Grid& g, int type, const std::vector<CKComplex>& in) {
    // Time to frequency sums the N inputs into M outputs with exp(-2 pi i f t) and divides by N.
    // Frequency to time sums the M inputs into N outputs with exp(+2 pi i f t) and no scaling.
    const bool toFreq = type == kCZTTimeToFreq;
    std::vector<cd> out(toFreq ? g.M : g.N);
    for (std::size_t o = 0; o < out.size(); ++o) {
        cd sum = 0.0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            // o indexes the outputs and i the inputs; the ternaries swap which of them picks the
            // frequency and which picks the time.
            const double f = g.f0 + (toFreq ? o : i) * g.df;
            const double t = g.t0 + (toFreq ? i : o) * g.dt;
            const double angle = (toFreq ? -2.0 : 2.0) * std::numbers::pi * f * t;
            sum += cd(in[i].re, in[i].im) * cd(std::cos(angle), std::sin(angle));
        }
        out[o] = toFreq ? sum / static_cast<double>(g.N) : sum;
    }
    return out;
}

// Largest absolute deviation divided by the largest reference magnitude, so one tolerance fits
// outputs of any scale; b needs at least one nonzero value for a finite quotient.
double RelativeError(const CKComplex* a, const std::vector<cd>& b) {
    double err = 0.0, scale = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        err = std::max(err, std::abs(cd(a[i].re, a[i].im) - b[i]));
        scale = std::max(scale, std::abs(b[i]));
    }
    return err / scale;
}

// Both parameter sets are stored before Initialize, which builds the transform of the given type
// from them.
void SetUpTransform(CKCZT& czt, const Grid& g, int type) {
    czt.SetTimeParameters(g.t0, g.dt, g.N);
    czt.SetFreqParameters(g.f0, g.df, g.M);
    czt.Initialize(type);
}

}  // namespace

TEST(CKCZT, MatchesTheDirectSumOnTheSameGrid) {
    // The grids cover odd lengths, one matching a plain DFT (df = 1e6 / 64 = 1 / (N dt)), a long
    // one, and the smallest accepted case N = 2, M = 1.
    const Grid grids[] = {
        {0.3e-3, 1e-4, 37, -1234.0, 57.3, 23},
        {0.0, 1.0 / 1e6, 64, 0.0, 1e6 / 64, 64},
        {-2e-6, 1.0 / 61.44e6, 1000, -20e6, 40e3, 700},  // long enough for many recurrence blocks
        {1.5, 0.01, 2, 3.0, 0.25, 1},
    };
    for (const Grid& g : grids) {
        for (int type : {kCZTTimeToFreq, kCZTFreqToTime}) {
            SCOPED_TRACE(testing::Message() << "N=" << g.N << " M=" << g.M << " type=" << type);
            CKCZT czt;
            SetUpTransform(czt, g, type);
            // DirectSum takes in.size() as its input count, so this length must be N for time to
            // frequency and M the other way for the comparison to line up.
            const auto in = RandomSignal(czt.GetInputLength(), 3u + g.N);
            czt.Compute(in.data());
            EXPECT_EQ(czt.GetOutputLength(), type == kCZTTimeToFreq ? g.M : g.N);
            EXPECT_LT(RelativeError(czt.GetOutputPtr(), DirectSum(g, type, in)), 2e-4);
        }
    }
}

TEST(CKCZT, ToneHasItsAmplitudeAtItsFrequency) {
    const double fs = 1e6, f = 123456.7, amplitude = 0.8;
    const int N = 500;
    std::vector<CKComplex> x(N);
    for (int n = 0; n < N; ++n) {
        const double angle = 2.0 * std::numbers::pi * f * n / fs;
        x[n] = CKComplex(amplitude * std::cos(angle), amplitude * std::sin(angle));
    }
    CKCZT czt;
    // Output bin 10 lies exactly on f, because f0 = f - 10 * 100 Hz with 100 Hz spacing; the 1 / N
    // of the forward direction reads a complex tone of amplitude 0.8 back as 0.8.
    SetUpTransform(czt, {0.0, 1.0 / fs, N, f - 10 * 100.0, 100.0, 21}, kCZTTimeToFreq);
    czt.Compute(x.data());
    EXPECT_NEAR(std::hypot(czt.GetOutputPtr()[10].re, czt.GetOutputPtr()[10].im), amplitude, 1e-4);
}

TEST(CKCZT, RepeatedSetUpKeepsTablesAndAChangedGridIsUsed) {
    // Grids a and b share their lengths and differ only in the frequency start and spacing, so b
    // must be used even though no size changes.
    const Grid a{0.0, 1e-3, 50, 0.0, 7.0, 40}, b{0.0, 1e-3, 50, 10.0, 3.0, 40};
    const auto in = RandomSignal(50, 1u);
    CKCZT czt;
    SetUpTransform(czt, a, kCZTTimeToFreq);
    czt.Compute(in.data());
    // Grid a has M = 40, so exactly 40 outputs exist.
    const std::vector<CKComplex> first(czt.GetOutputPtr(), czt.GetOutputPtr() + 40);
    SetUpTransform(czt, a, kCZTTimeToFreq);
    czt.Compute(in.data());
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(czt.GetOutputPtr()[k].re, first[k].re);
        EXPECT_EQ(czt.GetOutputPtr()[k].im, first[k].im);
    }
    SetUpTransform(czt, b, kCZTTimeToFreq);
    czt.Compute(in.data());
    EXPECT_LT(RelativeError(czt.GetOutputPtr(), DirectSum(b, kCZTTimeToFreq, in)), 1e-4);
}

TEST(CKCZT, Errors) {
    CKCZT czt;
    // N = 1 is refused, while the first test shows that N = 2 is accepted.
    auto e = CatchError([&] { czt.SetTimeParameters(0.0, 1.0, 1); });
    EXPECT_EQ(e.message, L"Invalid number of time domain points.");
    EXPECT_EQ(e.stack, "CKCZT::SetTimeParameters\n");
    // M = 0 is refused, while M = 1 is accepted in the first test.
    e = CatchError([&] { czt.SetFreqParameters(0.0, 1.0, 0); });
    EXPECT_EQ(e.message, L"Invalid number of frequency domain points.");
    EXPECT_EQ(e.stack, "CKCZT::SetFreqParameters\n");

    CKComplex x[4];
    // Initialization is checked before the input pointer, so even a valid array fails here.
    e = CatchError([&] { czt.Compute(x); });
    EXPECT_EQ(e.message, L"Initialize must be called before Compute.");
    EXPECT_EQ(e.stack, "CKCZT::Compute\n");
    e = CatchError([&] { czt.Compute(nullptr); });
    EXPECT_EQ(e.message, L"Null pointer to input data.");

    // Without a valid grid Initialize fails and leaves the object unusable.
    e = CatchError([&] { czt.Initialize(kCZTTimeToFreq); });
    EXPECT_EQ(e.message, L"Invalid number of time domain points.");
    EXPECT_EQ(e.stack, "CKCZT::Initialize\n");
    EXPECT_FALSE(czt.IsInitialized());

    czt.SetTimeParameters(0.0, 1.0, 4);
    czt.SetFreqParameters(0.0, 0.25, 4);
    // 3 is neither of the two transform types.
    e = CatchError([&] { czt.Initialize(3); });
    EXPECT_EQ(e.message, L"Invalid type of chirp-z transform.");
    czt.Initialize(kCZTTimeToFreq);
    EXPECT_TRUE(czt.IsInitialized());
    // With N = M = 4 the FFT length is 8, the next power of two above N + M - 1 = 7.
    EXPECT_EQ(czt.GetFFTLength(), 8);

    // A refused setter keeps the stored grid.
    (void)CatchError([&] { czt.SetTimeParameters(5.0, 5.0, 1); });
    czt.Initialize(kCZTTimeToFreq);
    // The input length is still the 4 points stored before the refused call.
    EXPECT_EQ(czt.GetInputLength(), 4);
}

// The averaged spectrum and the spectrogram set the transform up before every spectrum: no new plans.
TEST(CKCZT, RepeatedSetUpsMakeNoNewPlans) {
    const auto in = RandomSignal(300, 8u);
    CKCZT czt;
    SetUpTransform(czt, {0.0, 1e-6, 300, -1e5, 1e3, 200}, kCZTTimeToFreq);
    czt.Compute(in.data());
    // The count is read after a first transform of this size, so any plans it needs already exist.
    const int plans = CKFFT::GetPlanCount();
    for (int i = 0; i < 5; ++i) {
        CKCZT fresh;
        // Only the starts change; the lengths, and with them the FFT length, stay those of the
        // first set-up.
        SetUpTransform(fresh, {1e-3 * i, 1e-6, 300, -1e5 + i, 1e3, 200}, kCZTTimeToFreq);
        fresh.Compute(in.data());
    }
    EXPECT_EQ(CKFFT::GetPlanCount(), plans);
}
