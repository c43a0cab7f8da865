#include "dsp/CKCFIR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "dsp/CKInterpFilterTaps.h"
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
