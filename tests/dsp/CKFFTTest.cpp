/*
 * Tests the FFT wrapper against a textbook DFT and against its own properties. Compute takes any
 * number of points and pads them with zeros to the next power of two. It leaves the result in the
 * object's buffer; the forward direction is unscaled and the inverse divides by the length.
 * ComputeInPlace needs a power-of-two length and writes back into the caller's array. Plans are
 * shared process-wide per length and direction, fetched with GetPlan and counted with
 * GetPlanCount, so repeated and concurrent transforms must add none. Further tests cover buffer
 * reuse, input read where it lies, and the order of argument errors.
 */
#include "dsp/CKFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "core/CKArrayMath.h"
#include "tests/core/CKArrayTestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

using cd = std::complex<double>;

std::vector<CKComplex> RandomSignal(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<CKComplex> x(n);
    for (auto& v : x) {
        v = CKComplex(u(gen), u(gen));
    }
    return x;
}

// The textbook DFT of x zero-padded to L, in double.
std::vector<cd> NaiveDFT(const std::vector<CKComplex>& x, int L, int sign) {
    // Points past x.size() are the zero padding and add nothing, so only the first x.size() terms
    // are summed, each times exp(sign 2 pi i k m / L).
    std::vector<cd> X(L);
    for (int k = 0; k < L; ++k) {
        cd sum = 0.0;
        for (int m = 0; m < static_cast<int>(x.size()); ++m) {
            const double angle = sign * 2.0 * std::numbers::pi * k * m / L;
            sum += cd(x[m].re, x[m].im) * cd(std::cos(angle), std::sin(angle));
        }
        X[k] = sum;
    }
    return X;
}

double MaxError(const CKComplex* a, const std::vector<cd>& b) {
    // The largest absolute difference, not a relative one.
    double e = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        e = std::max(e, std::abs(cd(a[i].re, a[i].im) - b[i]));
    }
    return e;
}

}  // namespace

TEST(CKFFT, NextPowerOfTwo) {
    const struct {
        int n, expected;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {1 << 30, 1 << 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(CKFFT::NextPowerOfTwo(c.n), c.expected) << c.n;
    }
    auto e = CatchError([] { CKFFT::NextPowerOfTwo((1 << 30) + 1); });
    EXPECT_TRUE(e.thrown);
    EXPECT_EQ(e.message, L"Too many points for an FFT.");
    EXPECT_EQ(e.stack, "CKFFT::NextPowerOfTwo\n");
}

// An impulse at delay d transforms to exp(-2 pi i k d / L): magnitude 1 in every bin and a phase
// falling linearly with k. This fixes the forward sign as negative and shows that no scaling is
// applied.
TEST(CKFFT, ImpulseGivesAPureLinearPhase) {
    const int L = 16;
    for (int delay : {0, 3}) {
        std::vector<CKComplex> x(L);
        x[delay] = CKComplex(1.0f, 0.0f);
        CKFFT fft;
        fft.Compute(x.data(), L, kFFTForward);
        for (int k = 0; k < L; ++k) {
            const double angle = -2.0 * std::numbers::pi * k * delay / L;
            EXPECT_NEAR(fft.GetOutputPtr()[k].re, std::cos(angle), 1e-6);
            EXPECT_NEAR(fft.GetOutputPtr()[k].im, std::sin(angle), 1e-6);
        }
    }
}

TEST(CKFFT, ToneFallsIntoOneBinAndKeepsParseval) {
    // A tone of amplitude 0.75 on bin 5 of 64 sums coherently to 0.75 * 64 = 48 in that bin and to
    // 0 elsewhere. Parseval then gives 48^2 / 64 = 36 = 64 * 0.75^2 in both domains.
    const int L = 64, bin = 5;
    const double amplitude = 0.75;
    std::vector<CKComplex> x(L);
    double timeEnergy = 0.0;
    for (int m = 0; m < L; ++m) {
        const double angle = 2.0 * std::numbers::pi * bin * m / L;
        x[m] = CKComplex(amplitude * std::cos(angle), amplitude * std::sin(angle));
        timeEnergy += amplitude * amplitude;
    }
    CKFFT fft;
    fft.Compute(x.data(), L, kFFTForward);
    double freqEnergy = 0.0;
    for (int k = 0; k < L; ++k) {
        const double mag = std::hypot(fft.GetOutputPtr()[k].re, fft.GetOutputPtr()[k].im);
        EXPECT_NEAR(mag, k == bin ? amplitude * L : 0.0, 1e-4) << k;
        freqEnergy += mag * mag;
    }
    EXPECT_NEAR(freqEnergy / L, timeEnergy, 1e-4 * timeEnergy);
}

TEST(CKFFT, MatchesTheTextbookDFTZeroPadded) {
    // These lengths pad to 1, 2, 8, 16, 64 and 128 points. GetNumInputPoints keeps n while
    // GetLength reports the padded L. The forward tolerance grows as sqrt(n) because float
    // rounding accumulates over the sum.
    for (int n : {1, 2, 5, 12, 64, 100}) {
        SCOPED_TRACE(n);
        const auto x = RandomSignal(n, 7u + n);
        const int L = CKFFT::NextPowerOfTwo(n);
        CKFFT fft;
        fft.Compute(x.data(), n, kFFTForward);
        EXPECT_EQ(fft.GetLength(), L);
        EXPECT_EQ(fft.GetNumInputPoints(), n);
        EXPECT_LT(MaxError(fft.GetOutputPtr(), NaiveDFT(x, L, -1)), 1e-4 * std::sqrt(n));
        fft.Compute(x.data(), n, kFFTInverse);
        auto inv = NaiveDFT(x, L, +1);
        for (auto& v : inv) {
            v /= L;
        }
        EXPECT_LT(MaxError(fft.GetOutputPtr(), inv), 1e-5);
    }
}

// 1000 points pad to 1024. Inverting the whole 1024-point spectrum gives the input back followed
// by 24 zeros, which confirms the 1 / L of the inverse.
TEST(CKFFT, InverseOfForwardReturnsTheInputWithZerosAppended) {
    const auto x = RandomSignal(1000, 3u);
    CKFFT forward, inverse;
    forward.Compute(x.data(), 1000, kFFTForward);
    ASSERT_EQ(forward.GetLength(), 1024);
    inverse.Compute(forward.GetOutputPtr(), 1024, kFFTInverse);
    for (int i = 0; i < 1024; ++i) {
        const CKComplex expected = i < 1000 ? x[i] : CKComplex();
        EXPECT_NEAR(inverse.GetOutputPtr()[i].re, expected.re, 1e-5) << i;
        EXPECT_NEAR(inverse.GetOutputPtr()[i].im, expected.im, 1e-5) << i;
    }
}

TEST(CKFFT, ComputeInPlaceNeedsAPowerOfTwoAndMatchesCompute) {
    auto x = RandomSignal(1000, 11u);
    // 1000 is not a power of two, and ComputeInPlace refuses it instead of padding.
    auto e = CatchError([&] {
        CKFFT fft;
        fft.ComputeInPlace(x.data(), 1000, kFFTForward);
    });
    EXPECT_EQ(e.message, L"Input array is not of correct size for an in-place computation.");
    EXPECT_EQ(e.stack, "CKFFT::ComputeInPlace\n");

    // One point into a buffer makes the data unaligned for the shared plan: a copy must serve.
    for (int offset : {0, 1}) {
        // One spare point makes room for the copy at offset 1.
        std::vector<CKComplex> storage(1025);
        auto src = RandomSignal(1024, 12u);
        std::copy(src.begin(), src.end(), storage.begin() + offset);
        CKFFT reference, fft;
        reference.Compute(src.data(), 1024, kFFTForward);
        fft.ComputeInPlace(storage.data() + offset, 1024, kFFTForward);
        for (int i = 0; i < 1024; ++i) {
            EXPECT_NEAR(storage[offset + i].re, reference.GetOutputPtr()[i].re, 1e-4);
            EXPECT_NEAR(storage[offset + i].im, reference.GetOutputPtr()[i].im, 1e-4);
        }
        EXPECT_EQ(fft.GetOutputPtr(), nullptr);  // the object's buffers stay untouched
    }
}

TEST(CKFFT, ErrorsInOrder) {
    CKComplex one(1.0f, 0.0f);
    const struct {
        const CKComplex* in;
        int n, direction;
        const wchar_t* message;
    } cases[] = {
        {nullptr, 0, kFFTForward, L"Invalid number of input points."},
        {&one, -1, kFFTForward, L"Invalid number of input points."},
        {nullptr, 1, kFFTForward, L"Null input pointer."},
        {&one, 1, 0, L"Invalid FFT direction."},
        {&one, 1, 3, L"Invalid FFT direction."},
    };
    for (const auto& c : cases) {
        auto e = CatchError([&] {
            CKFFT fft;
            fft.Compute(c.in, c.n, c.direction);
        });
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, "CKFFT::Compute\n");
        auto f = CatchError([&] {
            CKFFT fft;
            // Every case throws before anything is written; the cast only matches the parameter
            // type.
            fft.ComputeInPlace(const_cast<CKComplex*>(c.in), c.n, c.direction);
        });
        EXPECT_EQ(f.message, c.message);
        EXPECT_EQ(f.stack, "CKFFT::ComputeInPlace\n");
    }
}

TEST(CKFFT, PlansAreSharedPerLengthAndDirection) {
    // Equal length and direction give the same plan pointer, and the other direction gives another
    // plan. 2000 points pad to 2048, so the loop reuses these two plans.
    const void* forward = CKFFT::GetPlan(2048, kFFTForward);
    EXPECT_EQ(CKFFT::GetPlan(2048, kFFTForward), forward);
    EXPECT_NE(CKFFT::GetPlan(2048, kFFTInverse), forward);
    const int count = CKFFT::GetPlanCount();
    const auto x = RandomSignal(2048, 5u);
    for (int i = 0; i < 3; ++i) {
        CKFFT fft;  // fresh objects reuse the process-wide plans
        fft.Compute(x.data(), 2000, kFFTForward);
        fft.Compute(x.data(), 2048, kFFTInverse);
    }
    EXPECT_EQ(CKFFT::GetPlanCount(), count);
    // GetPlan takes power-of-two lengths only, so 1000 is refused rather than rounded up.
    auto e = CatchError([] { CKFFT::GetPlan(1000, kFFTForward); });
    EXPECT_EQ(e.message, L"Invalid number of input points.");
    EXPECT_EQ(e.stack, "CKFFT::GetPlan\n");
}

TEST(CKFFT, RepeatedComputationsKeepTheBuffers) {
    const auto x = RandomSignal(512, 9u);
    CKFFT fft;
    fft.Compute(x.data(), 512, kFFTForward);
    const CKComplex* out = fft.GetOutputPtr();
    // The buffer keeps the size of the largest length so far: 300 and 64 points reuse it, while
    // GetLength follows each padded length, 512 for 300 and 64 for 64.
    fft.Compute(x.data(), 300, kFFTForward);  // shorter: no new buffer
    EXPECT_EQ(fft.GetOutputPtr(), out);
    EXPECT_EQ(fft.GetLength(), 512);
    fft.Compute(x.data(), 64, kFFTForward);
    EXPECT_EQ(fft.GetOutputPtr(), out);
    EXPECT_EQ(fft.GetLength(), 64);
}

// Threads that plan and transform at the same time get the results of one thread alone.
TEST(CKFFT, ConcurrentTransformsMatchSerialOnes) {
    const int sizes[] = {3000, 5000, 700, 40000};
    std::vector<std::vector<CKComplex>> inputs, serial(4), parallel(4);
    for (int i = 0; i < 4; ++i) {
        inputs.push_back(RandomSignal(sizes[i], 20u + i));
    }
    // Each run uses its own object, going forward and then back from its own output, so only the
    // shared plans are common to the threads.
    auto run = [&](int i, std::vector<CKComplex>& out) {
        CKFFT fft;
        fft.Compute(inputs[i].data(), sizes[i], kFFTForward);
        fft.Compute(fft.GetOutputPtr(), fft.GetLength(), kFFTInverse);
        out.assign(fft.GetOutputPtr(), fft.GetOutputPtr() + fft.GetLength());
    };
    for (int i = 0; i < 4; ++i) {
        run(i, serial[i]);
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(run, i, std::ref(parallel[i]));
    }
    for (auto& t : threads) {
        // The join is bounded, so a deadlock in planning fails the test instead of hanging it.
        test::JoinWithin(t, "a thread of transforms run in parallel", 120000);
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(parallel[i].size(), serial[i].size());
        for (std::size_t k = 0; k < serial[i].size(); ++k) {
            // Exact equality: running in parallel must not change a single bit of the result.
            ASSERT_EQ(parallel[i][k].re, serial[i][k].re);
            ASSERT_EQ(parallel[i][k].im, serial[i][k].im);
        }
    }
}

// The object's own result transformed again is read where it lies: the same result as from a copy.
TEST(CKFFT, OwnOutputAsInputGivesTheResultOfACopy) {
    const int n = 256;
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = CKComplex(std::cos(0.3 * i * i), std::sin(0.11 * i));
    CKFFT fft, other;
    fft.Compute(x.data(), n, kFFTForward);
    const std::vector<CKComplex> spectrum(fft.GetOutputPtr(), fft.GetOutputPtr() + n);
    // Input and output are the same buffer; the result must equal that of a separate copy of the
    // spectrum.
    fft.Compute(fft.GetOutputPtr(), n, kFFTInverse);
    other.Compute(spectrum.data(), n, kFFTInverse);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(fft.GetOutputPtr()[i].re, other.GetOutputPtr()[i].re) << i;
        ASSERT_EQ(fft.GetOutputPtr()[i].im, other.GetOutputPtr()[i].im) << i;
        // Forward then inverse returns x within float rounding.
        ASSERT_NEAR(fft.GetOutputPtr()[i].re, x[i].re, 1e-5f) << i;
    }
    // A shorter input from the own buffer is copied and padded as any other.
    fft.Compute(fft.GetOutputPtr(), 100, kFFTForward);
    // At this point other holds the same inverse result, so its first 100 points copied out are
    // the same input.
    other.Compute(std::vector<CKComplex>(other.GetOutputPtr(), other.GetOutputPtr() + 100).data(), 100,
                  kFFTForward);
    // Both inputs are padded from 100 to 128 points.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(fft.GetOutputPtr()[i].re, other.GetOutputPtr()[i].re) << i;
}

// A caller's aligned array of a full length is read where it lies and left as it was; an array off the
// plans' alignment goes through a copy. Both give the same result, at a length run on several threads
// too.
TEST(CKFFT, CallersArrayIsReadInPlaceAndKept) {
    for (int n : {1024, 1 << 17}) {
        SCOPED_TRACE(n);
        const std::vector<CKComplex> x = RandomSignal(n, 5u);
        CKComplex* aligned = CKArrayMath::AllocComplex(n);
        // shifted + 1 starts one point past an allocated start, so it is off the alignment that
        // aligned has.
        CKComplex* shifted = CKArrayMath::AllocComplex(n + 1);
        std::copy(x.begin(), x.end(), aligned);
        std::copy(x.begin(), x.end(), shifted + 1);
        CKFFT a, b;
        a.SetNumThreads(4);
        b.SetNumThreads(4);
        a.Compute(aligned, n, kFFTForward);
        b.Compute(shifted + 1, n, kFFTForward);
        for (int i = 0; i < n; ++i) {
            // The caller's array must be unchanged after being read in place, and both paths must
            // agree bit for bit.
            ASSERT_EQ(aligned[i].re, x[i].re) << i;
            ASSERT_EQ(aligned[i].im, x[i].im) << i;
            ASSERT_EQ(a.GetOutputPtr()[i].re, b.GetOutputPtr()[i].re) << i;
            ASSERT_EQ(a.GetOutputPtr()[i].im, b.GetOutputPtr()[i].im) << i;
        }
        // Both arrays came from AllocComplex and are released through CKArrayMath::Free.
        CKArrayMath::Free(aligned);
        CKArrayMath::Free(shifted);
    }
}
