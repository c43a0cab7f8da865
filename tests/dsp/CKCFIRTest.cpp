#include "dsp/CKCFIR.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CKArrayMath.h"
#include "dsp/CKInterpFilterTaps.h"
#include "dsp/CWHelperThreads.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

using cd = std::complex<double>;

std::vector<CKComplex> TestSignal(int n) {
    std::vector<CKComplex> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = CKComplex(std::sin(0.37 * i) + 0.1 * (i % 7), std::cos(1.3 * i * i / (n + 3.0)) - 0.2);
    return x;
}

// The circular filter in double precision, straight from its definition.
std::vector<cd> CircularReference(const std::vector<CKComplex>& x, const float* h, int T) {
    const int n = static_cast<int>(x.size());
    std::vector<cd> out(n);
    for (int i = 0; i < n; ++i) {
        cd s = 0.0;
        for (int k = 0; k < T; ++k) {
            const int j = (((i - T / 2 + k) % n) + n) % n;
            s += static_cast<double>(h[k]) * cd(x[j].re, x[j].im);
        }
        out[i] = s;
    }
    return out;
}

TEST(CKCFIR, ApplyMatchesTheCircularFormulaForShortAndLongInputs) {
    CKCFIR fir;
    fir.SetTaps(kInterpFilterTaps2, kInterpFilterLength2);
    for (int n : {1, 2, 25, 50, 51, 52, 1000}) {
        const std::vector<CKComplex> x = TestSignal(n);
        const std::vector<cd> ref = CircularReference(x, kInterpFilterTaps2, kInterpFilterLength2);
        fir.Apply(x.data(), n);
        ASSERT_EQ(fir.GetOutputLength(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(fir.GetOutputPtr()[i].re, ref[i].real(), 2e-6) << "n " << n << " i " << i;
            EXPECT_NEAR(fir.GetOutputPtr()[i].im, ref[i].imag(), 2e-6) << "n " << n << " i " << i;
        }
    }
}

TEST(CKCFIR, ConstantInputGivesTheTapSumEverywhere) {
    double tapSum = 0.0;
    for (int k = 0; k < kInterpFilterLength2; ++k)
        tapSum += kInterpFilterTaps2[k];
    CKCFIR fir;
    fir.SetTaps(kInterpFilterTaps2, kInterpFilterLength2);
    const std::vector<CKComplex> x(300, CKComplex(2.0f, -1.0f));
    fir.Apply(x.data(), 300);
    for (int i = 0; i < 300; ++i) {
        EXPECT_NEAR(fir.GetOutputPtr()[i].re, 2.0 * tapSum, 1e-6) << i;
        EXPECT_NEAR(fir.GetOutputPtr()[i].im, -tapSum, 1e-6) << i;
    }
}

TEST(CKCFIR, InterpolatingEqualsFilteringTheZeroStuffedSignal) {
    CKCFIR direct;
    CKCFIR polyphase;
    for (int factor : {2, 3, 5, 7}) {
        const float* taps = factor == 2   ? kInterpFilterTaps2
                            : factor == 3 ? kInterpFilterTaps3
                            : factor == 5 ? kInterpFilterTaps5
                                          : kInterpFilterTaps7;
        const int T = factor == 2   ? kInterpFilterLength2
                      : factor == 3 ? kInterpFilterLength3
                      : factor == 5 ? kInterpFilterLength5
                                    : kInterpFilterLength7;
        direct.SetTaps(taps, T);
        polyphase.SetTaps(taps, T);
        for (int n : {1, 4, 60, 203, 4500}) {
            const std::vector<CKComplex> x = TestSignal(n);
            std::vector<CKComplex> stuffed(static_cast<size_t>(n) * factor);
            for (int i = 0; i < n; ++i)
                stuffed[static_cast<size_t>(i) * factor] =
                    CKComplex(x[i].re * static_cast<float>(factor), x[i].im * static_cast<float>(factor));
            direct.Apply(stuffed.data(), n * factor);
            polyphase.ApplyInterpolating(x.data(), n, factor, static_cast<float>(factor));
            ASSERT_EQ(polyphase.GetOutputLength(), n * factor);
            for (int i = 0; i < n * factor; ++i) {
                EXPECT_EQ(polyphase.GetOutputPtr()[i].re, direct.GetOutputPtr()[i].re) << factor << " " << i;
                EXPECT_EQ(polyphase.GetOutputPtr()[i].im, direct.GetOutputPtr()[i].im) << factor << " " << i;
            }
        }
    }
}

// The processor's widest kernel is there (and so tried below), last, where filters take it from.
TEST(CKCFIR, TheKernelsAreThoseTheProcessorRuns) {
    std::vector<std::string> expected = {"portable"};
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        expected.push_back("avx2+fma");
    if (__builtin_cpu_supports("avx512f"))
        expected.push_back("avx512f");
#endif
    std::vector<std::string> listed;
    for (int k = 0; k < CKCFIR::GetNumKernels(); ++k)
        listed.push_back(CKCFIR::GetKernelName(k));
    EXPECT_EQ(listed, expected);
    CKCFIR fir;
    const CaughtError e = CatchError([&] { fir.UseKernel(CKCFIR::GetNumKernels()); });
    EXPECT_TRUE(e.thrown);
}

// The first output whose bits differ, or -1.
long long FirstDifference(const CKComplex* a, const CKComplex* b, long long n) {
    for (long long i = 0; i < n; ++i) {
        if (std::bit_cast<uint32_t>(a[i].re) != std::bit_cast<uint32_t>(b[i].re) ||
            std::bit_cast<uint32_t>(a[i].im) != std::bit_cast<uint32_t>(b[i].im))
            return i;
    }
    return -1;
}

// A signal whose outputs depend on the order of their sums even in single precision: pairs of huge
// points of opposite signs, two apart, meet equal taps of a symmetric filter and cancel exactly, so an
// output keeps only the small products summed after them; summed in another order, it keeps others.
std::vector<CKComplex> OrderRevealingSignal(int n) {
    std::vector<CKComplex> x = TestSignal(n);
    for (int i = 5; i + 2 < n; i += 41) {
        x[i] = CKComplex(1e20f, -3e19f);
        x[i + 2] = CKComplex(-1e20f, 3e19f);
    }
    return x;
}

// Filtering the zero-stuffed signal y (y[factor * i] = gain * x[i] rounded to float) from the
// definition, the products summed in double in tap order or backwards.
std::vector<CKComplex> StuffedReference(const std::vector<CKComplex>& x, int factor, float gain,
                                        const float* h, int T, bool backwards) {
    const long long n = static_cast<long long>(x.size()) * factor;
    std::vector<CKComplex> out(static_cast<size_t>(n));
    for (long long o = 0; o < n; ++o) {
        double re = 0.0, im = 0.0;
        for (int step = 0; step < T; ++step) {
            const int k = backwards ? T - 1 - step : step;
            const long long j = (((o - T / 2 + k) % n) + n) % n;
            if (j % factor != 0)
                continue;
            const CKComplex& v = x[static_cast<size_t>(j / factor)];
            re += static_cast<double>(h[k]) * static_cast<double>(v.re * gain);
            im += static_cast<double>(h[k]) * static_cast<double>(v.im * gain);
        }
        out[static_cast<size_t>(o)] = CKComplex(re, im);
    }
    return out;
}

struct KernelFree {
    void operator()(CKComplex* p) const { CKArrayMath::Free(p); }
};
using Buffer = std::unique_ptr<CKComplex[], KernelFree>;

// Every version of the inner loop that this processor runs, against the portable one, to the bit: on
// lengths with and without an interior, whole blocks and tails of every size, several chunks and a part
// boundary between threads, on inputs and outputs at every alignment, for phases with and without taps.
TEST(CKCFIR, EveryKernelGivesThePortableBits) {
    const int kernels = CKCFIR::GetNumKernels();
    ASSERT_GE(kernels, 1);
    EXPECT_STREQ(CKCFIR::GetKernelName(0), "portable");
    EXPECT_EQ(CKCFIR::GetKernelName(kernels), nullptr);
    const float shortTaps[3] = {0.25f, 0.5f, 0.25f};
    struct Case {
        const char* taps;
        int factor;
        int n;
        float gain;
        int inOffset;   // points past a 64-byte boundary
        int outOffset;  // -1: the filter's own buffer
        int helpers;
    } cases[] = {
        {"2", 2, 1, 2.0f, 0, -1, 0},
        {"2", 2, 25, 2.0f, 1, -1, 0},      // shorter than the filter: no interior
        {"2", 2, 26 + 16, 2.0f, 0, 0, 0},  // one block of 16, no wide block
        {"2", 2, 26 + 31, 2.0f, 3, 1, 0},  // tails of 31
        {"2", 2, 26 + 32, 2.0f, 2, 3, 0},  // exactly one wide block
        {"2", 2, 26 + 33, 0.3f, 5, 7, 0},  // one over
        {"3", 3, 203, 3.0f, 1, -1, 0},
        {"5", 5, 300, 5.0f, 7, 2, 0},
        {"7", 7, 4500, 7.0f, 3, 5, 0},  // several chunks, the last part-filled
        {"7", 7, 2048 + 26 + 17, 1.0f, 0, -1, 0},
        {"2", 1, 999, 1.0f, 1, 1, 0},  // a plain filter: outputs side by side
        {"2", 4, 777, 4.0f, 6, -1, 0},
        {"short", 5, 120, 5.0f, 2, 0, 0},  // phases with no tap
        {"short", 2, 67, 2.0f, 0, -1, 0},
        {"5", 5, 60011, 5.0f, 1, -1, 2},  // three parts, splits off any block
        {"7", 7, 40000, 7.0f, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "taps " << c.taps << " factor " << c.factor << " n " << c.n << " gain " << c.gain
                     << " in +" << c.inOffset << " out +" << c.outOffset << " helpers " << c.helpers);
        const std::string which = c.taps;
        const float* taps = which == "short" ? shortTaps
                            : which == "2"   ? kInterpFilterTaps2
                            : which == "3"   ? kInterpFilterTaps3
                            : which == "5"   ? kInterpFilterTaps5
                                             : kInterpFilterTaps7;
        const int T = which == "short" ? 3
                      : which == "2"   ? kInterpFilterLength2
                      : which == "3"   ? kInterpFilterLength3
                      : which == "5"   ? kInterpFilterLength5
                                       : kInterpFilterLength7;
        const std::vector<CKComplex> x = OrderRevealingSignal(c.n);
        const Buffer in(CKArrayMath::AllocComplex(c.n + 8));
        std::memcpy(in.get() + c.inOffset, x.data(), x.size() * sizeof(CKComplex));
        const long long outCount = static_cast<long long>(c.n) * c.factor;
        std::vector<std::vector<CKComplex>> results;
        for (int k = 0; k < kernels; ++k) {
            SCOPED_TRACE(CKCFIR::GetKernelName(k));
            CWHelperThreads helpers(c.helpers);
            CKCFIR fir;
            fir.SetTaps(taps, T);
            fir.SetHelpers(c.helpers ? &helpers : nullptr);
            fir.UseKernel(k);
            const Buffer out(CKArrayMath::AllocComplex(static_cast<int>(outCount) + 8));
            CKComplex* dest = c.outOffset < 0 ? nullptr : out.get() + c.outOffset;
            fir.ApplyInterpolating(in.get() + c.inOffset, c.n, c.factor, c.gain, dest);
            const CKComplex* got = dest ? dest : fir.GetOutputPtr();
            results.emplace_back(got, got + outCount);
            EXPECT_EQ(FirstDifference(results.back().data(), results.front().data(), outCount), -1);
        }
        // The portable bits are the definition's, summed in tap order over the zero-stuffed signal;
        // summed the other way they differ, so a kernel that changed the order would be seen.
        const std::vector<CKComplex> forward = StuffedReference(x, c.factor, c.gain, taps, T, false);
        EXPECT_EQ(FirstDifference(results.front().data(), forward.data(), outCount), -1);
        if (T > 3 && c.n > 7) {  // a cancelling pair meets equal taps
            const std::vector<CKComplex> backward = StuffedReference(x, c.factor, c.gain, taps, T, true);
            EXPECT_NE(FirstDifference(backward.data(), forward.data(), outCount), -1);
        }
    }
}

TEST(CKCFIR, ErrorsInTheirOrder) {
    const float taps[3] = {0.25f, 0.5f, 0.25f};
    const CKComplex x[4];
    struct Case {
        const char* what;
        std::function<void()> call;
        const wchar_t* message;
        const char* stack;
    };
    CKCFIR empty;
    CKCFIR fir;
    fir.SetTaps(taps, 3);
    const Case cases[] = {
        {"no taps count", [&] { fir.SetTaps(taps, 0); }, L"Invalid number of filter coefficients.",
         "CKCFIR::SetTaps\n"},
        {"null taps", [&] { fir.SetTaps(nullptr, 3); }, L"Null pointer to filter coefficients.",
         "CKCFIR::SetTaps\n"},
        {"zero points", [&] { fir.Apply(nullptr, 0); }, L"Invalid number of input points.",
         "CKCFIR::Apply\n"},
        {"null input", [&] { fir.Apply(nullptr, 4); }, L"Null pointer to input data.", "CKCFIR::Apply\n"},
        {"no taps", [&] { empty.Apply(x, 4); }, L"Invalid number of filter coefficients.", "CKCFIR::Apply\n"},
    };
    for (const Case& c : cases) {
        const CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown) << c.what;
        EXPECT_EQ(e.message, c.message) << c.what;
        EXPECT_EQ(e.stack, c.stack) << c.what;
    }
    // A refused SetTaps keeps the taps it had.
    fir.Apply(x, 4);
    EXPECT_EQ(fir.GetNumTaps(), 3);
}

}  // namespace
