/*
 * Exercises the public CKArrayMath routines: 64-byte aligned allocation, argument checks and their
 * error reports, rounding and saturating conversions, copies and fills, element arithmetic, sums,
 * extremes, RMS, magnitude and decibel levels, phase and unwrapping, normalization and clamps.
 * Errors are observed through CatchError, which records whether a call threw, plus its code,
 * message and the stack of routine names. Argument errors carry kErrorNone, failed allocation
 * kErrorAllocation, and undefined mathematics kErrorMathLibrary. Expected numbers are worked by
 * hand or from std functions in double precision.
 */
#include "core/CKArrayMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "tests/core/CKArrayTestSupport.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// log10(ln 10) ≈ 0.3622 is how far a zero input lands above the floor per unit of dB scale. For
// dB20 that is 7.244, so a floor of -200 shows -192.756.
const double kLog10OfLn10 = std::log10(std::numbers::ln10);

// Checks for 64-byte alignment by taking the address modulo 64.
bool Aligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
}

}  // namespace

// Each allocator must return a 64-byte aligned block for 1, 3 and 1000 points, and Free releases
// it. For 0 or -1 points it must throw kErrorAllocation, and the stack names only that allocator.
// Free must accept nullptr without throwing.
TEST(CKArrayMath, AllocationsAreAlignedAndFailBelowOnePoint) {
    struct Case {
        const char* name;
        std::function<void*(int)> alloc;
    } cases[] = {
        {"CKArrayMath::AllocInt", [](int n) -> void* { return CKArrayMath::AllocInt(n); }},
        {"CKArrayMath::AllocFloat", [](int n) -> void* { return CKArrayMath::AllocFloat(n); }},
        {"CKArrayMath::AllocDouble", [](int n) -> void* { return CKArrayMath::AllocDouble(n); }},
        {"CKArrayMath::AllocComplex", [](int n) -> void* { return CKArrayMath::AllocComplex(n); }},
        {"CKArrayMath::AllocShortInt", [](int n) -> void* { return CKArrayMath::AllocShortInt(n); }},
        {"CKArrayMath::AllocIComplex", [](int n) -> void* { return CKArrayMath::AllocIComplex(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n : {1, 3, 1000}) {
            void* p = c.alloc(n);
            EXPECT_TRUE(Aligned(p));
            CKArrayMath::Free(p);
        }
        for (int n : {0, -1}) {
            CaughtError e = CatchError([&] { c.alloc(n); });
            ASSERT_TRUE(e.thrown);
            EXPECT_EQ(e.code, kErrorAllocation);
            EXPECT_EQ(e.message, L"Error allocating memory.");
            EXPECT_EQ(e.stack, std::string(c.name) + "\n");
        }
    }
    CKArrayMath::Free(nullptr);
}

// Each routine checks input, output, working buffers and count, in that order, and names itself.
TEST(CKArrayMath, ChecksRaiseTheirMessagesInOrder) {
    float f[2] = {1.0f, 2.0f};
    double d[2] = {1.0, 2.0};
    CKComplex z[2];
    float peak = 5.0f;
    float rms = 5.0f;
    const std::wstring in = L"Null pointer to input data.";
    const std::wstring out = L"Null pointer to output data.";
    const std::wstring work = L"Null pointer to working data.";
    const std::wstring count = L"Invalid number of input points.";
    // Where several arguments are bad, the case shows which one is reported first. ArrayMult(z, f,
    // nullptr, 0) reports output, not count, and ArrayMult(nullptr, f, nullptr, 0) reports input.
    // The LogMagdBm case shows the error raised inside LogMagdB20, with the inner name first and
    // the caller appended after it.
    struct Case {
        std::function<void()> call;
        std::wstring message;
        const char* stack;
    } cases[] = {
        {[&] { CKArrayMath::ArrayAdd(nullptr, f, 1); }, in, "CKArrayMath::ArrayAdd\n"},
        {[&] { CKArrayMath::ArrayAdd(f, f, nullptr, 1); }, in, "CKArrayMath::ArrayAdd\n"},
        {[&] { CKArrayMath::ArrayAdd(f, f, 0); }, count, "CKArrayMath::ArrayAdd\n"},
        {[&] { CKArrayMath::ArrayMult(z, f, nullptr, 0); }, out, "CKArrayMath::ArrayMult\n"},
        {[&] { CKArrayMath::ArrayMult(nullptr, f, nullptr, 0); }, in, "CKArrayMath::ArrayMult\n"},
        {[&] { CKArrayMath::ArrayMult(z, z, nullptr, 1); }, in, "CKArrayMath::ArrayMult\n"},
        {[&] { CKArrayMath::ArrayScalarMult(z, 2.0f, nullptr, 1); }, out, "CKArrayMath::ArrayScalarMult\n"},
        {[&] { CKArrayMath::ArrayScalarAdd(d, 1.0, -3); }, count, "CKArrayMath::ArrayScalarAdd\n"},
        {[&] { CKArrayMath::ValueFill(1.0f, nullptr, 1); }, in, "CKArrayMath::ValueFill\n"},
        {[&] { CKArrayMath::CopyArray(f, static_cast<double*>(nullptr), 0); }, in,
         "CKArrayMath::CopyArray\n"},
        {[&] { CKArrayMath::ZeroFill(static_cast<CKComplex*>(nullptr), 0, 1); }, in,
         "CKArrayMath::ZeroFill\n"},
        {[&] { CKArrayMath::Abs(f, nullptr, 0); }, out, "CKArrayMath::Abs\n"},
        {[&] { CKArrayMath::Sum(f, 0); }, count, "CKArrayMath::Sum\n"},
        {[&] { CKArrayMath::FindMax(f, 0, nullptr); }, count, "CKArrayMath::FindMax\n"},
        {[&] { CKArrayMath::FindMin(static_cast<double*>(nullptr), 1); }, in, "CKArrayMath::FindMin\n"},
        {[&] { CKArrayMath::FindMinMax(f, 0, nullptr, nullptr); }, count, "CKArrayMath::FindMinMax\n"},
        {[&] { CKArrayMath::FindMaxMag(nullptr, 1, nullptr); }, in, "CKArrayMath::FindMaxMag\n"},
        {[&] { CKArrayMath::FindMaxAbs(f, 0); }, count, "CKArrayMath::FindMaxAbs\n"},
        {[&] { CKArrayMath::CalcRMSPeakAndAverage(nullptr, 1, &peak, &rms); }, in,
         "CKArrayMath::CalcRMSPeakAndAverage\n"},
        {[&] { CKArrayMath::Conjugate(z, nullptr, 1); }, out, "CKArrayMath::Conjugate\n"},
        {[&] { CKArrayMath::Magnitude(z, f, 0); }, count, "CKArrayMath::Magnitude\n"},
        {[&] { CKArrayMath::MagSqr(nullptr, nullptr, 0); }, in, "CKArrayMath::MagSqr\n"},
        {[&] { CKArrayMath::Log10(f, nullptr, 1, nullptr, 0.0f); }, out, "CKArrayMath::Log10\n"},
        {[&] { CKArrayMath::Log10(f, f, 0, nullptr, 0.0f); }, work, "CKArrayMath::Log10\n"},
        {[&] { CKArrayMath::LogMagdB10(f, f, 0, -200.0f); }, count, "CKArrayMath::LogMagdB10\n"},
        {[&] { CKArrayMath::LogMagdB20(z, nullptr, 1, -200.0f); }, out, "CKArrayMath::LogMagdB20\n"},
        {[&] { CKArrayMath::LogMagdBm(nullptr, f, 1, -200.0f); }, in,
         "CKArrayMath::LogMagdB20\nCKArrayMath::LogMagdBm\n"},
        {[&] { CKArrayMath::InvSqrt(f, nullptr, 1); }, out, "CKArrayMath::InvSqrt\n"},
        {[&] { CKArrayMath::WattsTodBm(f, f, 0); }, count, "CKArrayMath::WattsTodBm\n"},
        {[&] { CKArrayMath::WattsTodBm(f, f, f, nullptr, 0); }, work, "CKArrayMath::WattsTodBm\n"},
        {[&] { CKArrayMath::PhaseDeg(z, nullptr, 1); }, in, "CKArrayMath::PhaseDeg\n"},
        {[&] { CKArrayMath::UnwrapPhaseDeg(z, f, 0); }, count, "CKArrayMath::UnwrapPhaseDeg\n"},
        {[&] { CKArrayMath::DerivUnwrapPhaseDeg(z, nullptr, 1, 1.0); }, in,
         "CKArrayMath::DerivUnwrapPhaseDeg\n"},
        {[&] { CKArrayMath::NormalizeToOne(static_cast<CKComplex*>(nullptr), 1); }, in,
         "CKArrayMath::NormalizeToOne\n"},
        {[&] { CKArrayMath::LimitMaxValue(f, 1.0f, nullptr, 1); }, in, "CKArrayMath::LimitMaxValue\n"},
        {[&] { CKArrayMath::LimitMinValue(d, 1.0, 0); }, count, "CKArrayMath::LimitMinValue\n"},
    };
    for (const Case& c : cases) {
        CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown) << c.stack;
        // Argument checks throw with code kErrorNone; only the message and stack tell them apart.
        EXPECT_EQ(e.code, kErrorNone) << c.stack;
        EXPECT_EQ(e.message, c.message) << c.stack;
        EXPECT_EQ(e.stack, c.stack);
    }
    EXPECT_EQ(peak, 0.0f);  // the outputs are zeroed before the checks
    EXPECT_EQ(rms, 0.0f);
}

// InvSqrt of zero or a negative, and the log routines on a negative, throw kErrorMathLibrary.
// WattsTodBm of zero instead returns -inf, as does Log10 of zero when the floor is -inf.
TEST(CKArrayMath, UndefinedMathematicsIsCode2AndLogOfZeroIsNot) {
    float zero[1] = {0.0f};
    float negative[1] = {-1.0f};
    float c[1];
    float w1[1];
    float w2[1];
    struct Case {
        std::function<void()> call;
        const char* stack;
    } cases[] = {
        {[&] { CKArrayMath::InvSqrt(zero, c, 1); }, "CKArrayMath::InvSqrt\n"},
        {[&] { CKArrayMath::InvSqrt(negative, c, 1); }, "CKArrayMath::InvSqrt\n"},
        {[&] { CKArrayMath::WattsTodBm(negative, c, 1); }, "CKArrayMath::WattsTodBm\n"},
        {[&] { CKArrayMath::WattsTodBm(negative, c, w1, w2, 1); }, "CKArrayMath::WattsTodBm\n"},
        {[&] { CKArrayMath::Log10(negative, c, 1, w1, -10.0f); }, "CKArrayMath::Log10\n"},
    };
    for (const Case& k : cases) {
        CaughtError e = CatchError(k.call);
        ASSERT_TRUE(e.thrown) << k.stack;
        EXPECT_EQ(e.code, kErrorMathLibrary);
        EXPECT_EQ(e.message, L"Error in Intel math library routine.");
        EXPECT_EQ(e.stack, k.stack);
    }
    CKArrayMath::WattsTodBm(zero, c, 1);
    EXPECT_EQ(c[0], -kInf);
    CKArrayMath::Log10(zero, c, 1, w1, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(c[0], -kInf);
}

// out starts at 99 so an unwritten result would show. Both conversions round half to even and
// saturate. 32767.5 rounds to 32768 and clamps to 32767, 2147483646.5 stays at the even
// 2147483646, and NaN becomes 0.
TEST(CKArrayMath, ConversionsRoundHalfToEvenAndSaturate) {
    const std::vector<std::pair<float, int16_t>> shorts = {
        {2.5f, 2},         {3.5f, 4},           {-2.5f, -2},       {1.4999f, 1},
        {40000.0f, 32767}, {-40000.0f, -32768}, {32767.5f, 32767}, {-32768.5f, -32768},
        {kNaN, 0},         {kInf, 32767},       {-kInf, -32768}};
    for (const auto& [in, expected] : shorts) {
        int16_t out = 99;
        CKArrayMath::CopyArray(&in, &out, 1);
        EXPECT_EQ(out, expected) << in;
    }
    const std::vector<std::pair<double, int32_t>> ints = {
        {2.5, 2},         {-0.5, 0},         {2147483646.5, 2147483646},
        {3e9, INT32_MAX}, {-3e9, INT32_MIN}, {std::nan(""), 0}};
    for (const auto& [in, expected] : ints) {
        int32_t out = 99;
        CKArrayMath::CopyArray(&in, &out, 1);
        EXPECT_EQ(out, expected) << in;
    }
    const int16_t raw[3] = {-32768, 0, 32767};
    float widened[3];
    CKArrayMath::CopyArray(raw, widened, 3);
    EXPECT_EQ(widened[0], -32768.0f);
    EXPECT_EQ(widened[2], 32767.0f);
}

// Separate real and imaginary arrays merge into complex points, and a real-only copy sets the
// imaginary parts to zero. Counts of 0 or -4 write nothing and throw nothing, and ZeroFill with
// count 0 likewise leaves the data alone.
TEST(CKArrayMath, CopiesFormComplexDataAndIgnoreEmptyCounts) {
    const float re[2] = {1.0f, 2.0f};
    const float im[2] = {-1.0f, -2.0f};
    CKComplex z[2];
    CKArrayMath::CopyArray(re, im, z, 2);
    EXPECT_EQ(z[1].re, 2.0f);
    EXPECT_EQ(z[1].im, -2.0f);
    CKArrayMath::CopyArray(re, z, 2);
    EXPECT_EQ(z[1].im, 0.0f);
    double wide[2] = {7.0, 7.0};
    CKArrayMath::CopyArray(re, wide, 0);
    CKArrayMath::CopyArray(re, wide, -4);
    EXPECT_EQ(wide[0], 7.0);
    CKArrayMath::ZeroFill(wide, 0);
    EXPECT_EQ(wide[0], 7.0);
    // Overlapping runs copy as if through a temporary.
    float run[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // Copying {1,2,3,4} one place right must give {1,1,2,3}. A forward element-by-element copy
    // would instead spread 1 through the run and leave 1 in run[3].
    CKArrayMath::CopyArray(run, run + 1, 3);
    EXPECT_EQ(run[3], 3.0f);
    const CKIComplex pairs[2] = {{1, -1}, {2, -2}};
    CKIComplex copied[2] = {};
    CKArrayMath::CopyArray(pairs, copied, 2);
    EXPECT_EQ(copied[1].im, -2);
    CKArrayMath::ZeroFill(copied, 2);
    EXPECT_EQ(copied[1].im, 0);
}

// ZeroFill(p, first, last) clears first through last inclusive, so (5, 4) clears nothing and (5,
// 5) clears only z[5].
TEST(CKArrayMath, ZeroFillOfARangeIsInclusive) {
    std::vector<CKComplex> z(8, CKComplex(1.0f, 1.0f));
    CKArrayMath::ZeroFill(z.data(), 5, 4);
    for (const CKComplex& x : z)
        EXPECT_EQ(x.re, 1.0f);
    CKArrayMath::ZeroFill(z.data(), 5, 5);
    EXPECT_EQ(z[5].re, 0.0f);
    EXPECT_EQ(z[5].im, 0.0f);
    EXPECT_EQ(z[4].re, 1.0f);
    EXPECT_EQ(z[6].re, 1.0f);
}

// (1+2j)(3+4j) = 3 + 4j + 6j + 8j² = -5+10j. The two-array form writes the product back into its
// first argument. Complex times real scales both parts: (3+4j)·2 = 6+8j and j·(-1) = -j.
TEST(CKArrayMath, ElementwiseArithmetic) {
    CKComplex a[2] = {CKComplex(1.0f, 2.0f), CKComplex(0.0f, 1.0f)};
    const CKComplex b[2] = {CKComplex(3.0f, 4.0f), CKComplex(0.0f, 1.0f)};
    CKComplex c[2];
    CKArrayMath::ArrayMult(a, b, c, 2);
    EXPECT_EQ(c[0].re, -5.0f);
    EXPECT_EQ(c[0].im, 10.0f);
    EXPECT_EQ(c[1].re, -1.0f);  // j * j
    CKArrayMath::ArrayMult(a, b, 2);
    EXPECT_EQ(a[0].im, 10.0f);
    const float k[2] = {2.0f, -1.0f};
    CKArrayMath::ArrayMult(b, k, c, 2);
    EXPECT_EQ(c[0].re, 6.0f);
    EXPECT_EQ(c[0].im, 8.0f);
    EXPECT_EQ(c[1].im, -1.0f);
    CKArrayMath::ArrayScalarMult(c, 0.5f, 2);
    EXPECT_EQ(c[0].im, 4.0f);
    CKArrayMath::Conjugate(c, c, 2);
    EXPECT_EQ(c[0].im, -4.0f);

    // Traced through: x+y = {2,-1,4}, squared = {4,1,16}, minus 1 = {3,0,15}, times -2 =
    // {-6,0,-30}, then Abs gives 30.
    float x[3] = {1.0f, -2.0f, 3.0f};
    const float y[3] = {1.0f, 1.0f, 1.0f};
    float sum[3];
    CKArrayMath::ArrayAdd(x, y, sum, 3);
    EXPECT_EQ(sum[1], -1.0f);
    CKArrayMath::ArrayAdd(x, y, 3);
    CKArrayMath::ArrayMult(x, x, 3);
    EXPECT_EQ(x[1], 1.0f);
    EXPECT_EQ(x[2], 16.0f);
    CKArrayMath::ArrayScalarAdd(x, -1.0f, 3);
    CKArrayMath::ArrayScalarMult(x, -2.0f, sum, 3);
    EXPECT_EQ(sum[2], -30.0f);
    CKArrayMath::Abs(sum, sum, 3);
    EXPECT_EQ(sum[2], 30.0f);
    // {1, 2} plus 0.5 gives {1.5, 2.5}, and doubled that is {3, 5}.
    double d[2] = {1.0, 2.0};
    CKArrayMath::ArrayScalarAdd(d, 0.5, 2);
    CKArrayMath::ArrayScalarMult(d, 2.0, 2);
    EXPECT_EQ(d[1], 5.0);
    float v[2];
    CKArrayMath::ValueFill(2.5f, v, 2);
    EXPECT_EQ(v[1], 2.5f);
}

TEST(CKArrayMath, SumsAccumulateAccurately) {
    // One million times 0.1f: a single-precision running sum drifts by about 1 %.
    const int n = 1000000;
    std::vector<float> tenths(n, 0.1f);
    // The 0.01 tolerance on about 100000 can only be met by accumulating more precisely than a
    // plain float running sum.
    EXPECT_NEAR(CKArrayMath::Sum(tenths.data(), n), n * static_cast<double>(0.1f), 0.01);
    std::vector<CKComplex> z(n, CKComplex(0.1f, -0.1f));
    CKComplex s = CKArrayMath::Sum(z.data(), n);
    EXPECT_NEAR(s.re, n * static_cast<double>(0.1f), 0.01);
    EXPECT_NEAR(s.im, -n * static_cast<double>(0.1f), 0.01);
}

// On ties the lowest index wins, and the index pointer is optional. FindMaxAbs compares absolute
// values but the cases show it returning them positive, so -7 gives 7. In FindMaxMag, (3,4) and
// (0,-5) both have magnitude 5 and index 1 is reported.
TEST(CKArrayMath, ExtremesReportTheFirstOccurrence) {
    const float a[3] = {1.0f, 3.0f, 3.0f};
    int index = -1;
    EXPECT_EQ(CKArrayMath::FindMax(a, 3, &index), 3.0f);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(CKArrayMath::FindMax(a, 3, nullptr), 3.0f);
    const float b[4] = {2.0f, -1.0f, -1.0f, 5.0f};
    EXPECT_EQ(CKArrayMath::FindMin(b, 4, &index), -1.0f);
    EXPECT_EQ(index, 1);
    float lo = 0.0f;
    float hi = 0.0f;
    CKArrayMath::FindMinMax(b, 4, &lo, &hi);
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 5.0f);
    EXPECT_EQ(CKArrayMath::FindMaxAbs(b, 4), 5.0f);
    const float c[2] = {-7.0f, 3.0f};
    EXPECT_EQ(CKArrayMath::FindMaxAbs(c, 2), 7.0f);
    const double d[3] = {-1.5, 4.5, 0.0};
    EXPECT_EQ(CKArrayMath::FindMax(d, 3), 4.5);
    EXPECT_EQ(CKArrayMath::FindMin(d, 3), -1.5);
    const CKComplex z[3] = {CKComplex(1.0f, 1.0f), CKComplex(3.0f, 4.0f), CKComplex(0.0f, -5.0f)};
    EXPECT_EQ(CKArrayMath::FindMaxMag(z, 3, &index), 5.0f);
    EXPECT_EQ(index, 1);
}

// Peak is the largest magnitude and rms the square root of the mean squared magnitude: (25 + 0)/2
// = 12.5, √12.5 ≈ 3.536. All-zero input gives zero for both.
TEST(CKArrayMath, RmsAndPeak) {
    const CKComplex z[2] = {CKComplex(3.0f, 4.0f), CKComplex(0.0f, 0.0f)};
    float peak = -1.0f;
    float rms = -1.0f;
    CKArrayMath::CalcRMSPeakAndAverage(z, 2, &peak, &rms);
    EXPECT_FLOAT_EQ(peak, 5.0f);
    EXPECT_FLOAT_EQ(rms, std::sqrt(12.5f));
    CKArrayMath::CalcRMSPeakAndAverage(z + 1, 1, &peak, &rms);
    EXPECT_EQ(peak, 0.0f);
    EXPECT_EQ(rms, 0.0f);
}

TEST(CKArrayMath, MagnitudePowerAndLevels) {
    const CKComplex z[3] = {CKComplex(3.0f, 4.0f), CKComplex(1.0f, 0.0f), CKComplex(0.0f, 0.0f)};
    float c[3];
    CKArrayMath::Magnitude(z, c, 3);
    EXPECT_EQ(c[0], 5.0f);
    CKArrayMath::MagSqr(z, c, 3);
    EXPECT_EQ(c[0], 25.0f);

    // A 1 V sample carries 1/100 W: 10 dBm. Zero sits the floor's offset, 20 log10(ln 10), above it.
    const float zeroLevel = static_cast<float>(-200.0 + 20.0 * kLog10OfLn10);
    CKArrayMath::LogMagdBm(z, c, 3, -200.0f);
    EXPECT_NEAR(c[0], 20.0 * std::log10(5.0) + 10.0, 1e-4);
    EXPECT_NEAR(c[1], 10.0, 1e-4);
    EXPECT_NEAR(c[2], zeroLevel, 1e-3);
    CKArrayMath::LogMagdB20(z, c, 3, -200.0f);
    EXPECT_NEAR(c[1], 0.0, 1e-4);
    EXPECT_NEAR(c[2], -192.7556, 1e-3);

    // The real LogMagdB20 takes the absolute value, so -10 gives 20 dB. LogMagdB10 of 100 is also
    // 20 dB, and its zero sits 10·0.3622 above -200.
    const float mags[3] = {-10.0f, 100.0f, 0.0f};
    CKArrayMath::LogMagdB20(mags, c, 3, -200.0f);
    EXPECT_NEAR(c[0], 20.0, 1e-4);
    CKArrayMath::LogMagdB10(mags, c, 3, -200.0f);
    EXPECT_NEAR(c[1], 20.0, 1e-4);
    EXPECT_NEAR(c[2], -200.0 + 10.0 * kLog10OfLn10, 1e-3);
    // The floor is an offset, not a clamp: a level far below -200 dB shows with a lower floor.
    const float tiny[1] = {1e-12f};
    // With a -300 floor the offset is 1e-15·ln 10, small beside 1e-12, so the level is close to
    // -240 dB.
    CKArrayMath::LogMagdB20(tiny, c, 1, -300.0f);
    EXPECT_NEAR(c[0], 20.0 * std::log10(1e-12 + 1e-15 * std::numbers::ln10), 1e-3);

    const float a[2] = {1000.0f, 0.0f};
    float work[2];
    // Log10 leaves the natural log in the working buffer and the base-10 log in c. Zero yields -10
    // + log10(ln 10) ≈ -9.638.
    CKArrayMath::Log10(a, c, 2, work, -10.0f);
    EXPECT_NEAR(c[0], 3.0, 1e-5);
    EXPECT_NEAR(work[0], std::log(1000.0), 1e-4);
    EXPECT_NEAR(c[1], -10.0 + kLog10OfLn10, 1e-5);

    const float watts[2] = {1.0f, 0.001f};
    float w1[2];
    float w2[2];
    // 1 W is 30 dBm and 1 mW is 0 dBm. The first working buffer ends up holding the natural log of
    // each input.
    CKArrayMath::WattsTodBm(watts, c, w1, w2, 2);
    EXPECT_NEAR(c[0], 30.0, 1e-5);
    EXPECT_NEAR(c[1], 0.0, 1e-4);
    EXPECT_NEAR(w1[1], std::log(0.001), 1e-5);
    CKArrayMath::WattsTodBm(watts, c, 2);
    EXPECT_NEAR(c[1], 0.0, 1e-4);

    const float squares[2] = {4.0f, 0.25f};
    CKArrayMath::InvSqrt(squares, c, 2);
    EXPECT_EQ(c[0], 0.5f);
    EXPECT_EQ(c[1], 2.0f);
}

TEST(CKArrayMath, PhaseInDegrees) {
    const CKComplex z[4] = {CKComplex(0.0f, 1.0f), CKComplex(-1.0f, 0.0f), CKComplex(1.0f, -1.0f),
                            CKComplex(1.0f, 0.0f)};
    float c[4];
    // Phases come out in degrees in the range atan2 gives, so (-1, 0) is 180 rather than -180, and
    // (1, -1) is -45.
    CKArrayMath::PhaseDeg(z, c, 4);
    EXPECT_NEAR(c[0], 90.0, 1e-4);
    EXPECT_NEAR(c[1], 180.0, 1e-4);
    EXPECT_NEAR(c[2], -45.0, 1e-4);
    EXPECT_EQ(c[3], 0.0f);
}

// Steps of ±100° and 170° per sample wrap past ±180 within two samples, so the output only follows
// i·step if every wrap is undone. The tolerance grows with i because float error accumulates along
// the ramp.
TEST(CKArrayMath, UnwrapFollowsALinearPhaseRamp) {
    for (double step : {100.0, -100.0, 170.0}) {
        SCOPED_TRACE(step);
        const int n = 50;
        std::vector<CKComplex> z(n);
        for (int i = 0; i < n; ++i) {
            const double rad = i * step * std::numbers::pi / 180.0;
            z[i] = CKComplex(std::cos(rad), std::sin(rad));
        }
        std::vector<float> c(n);
        CKArrayMath::UnwrapPhaseDeg(z.data(), c.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(c[i], i * step, 2e-3 * (i + 1)) << i;
    }
}

// The derivative is scaled by sampleRate, so a tone of f Hz must read f. Each phase is built from
// the fractional turn only, which keeps the synthetic samples precise over 2^20 points. The last
// output must repeat the one before it, and a single point yields 0.
TEST(CKArrayMath, DerivativeOfUnwrappedPhaseIsTheToneFrequency) {
    struct Case {
        double frequency;
        double sampleRate;
        int n;
        double tolerance;
    } cases[] = {
        {1234.5, 10000.0, 64, 0.01},
        {-3000.0, 10000.0, 64, 0.01},
        // A long capture: the result must not degrade as the unwrapped phase grows.
        {1.23456e6, 10e6, 1 << 20, 5.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frequency);
        std::vector<CKComplex> z(k.n);
        const double cycles = k.frequency / k.sampleRate;
        for (int i = 0; i < k.n; ++i) {
            const double turn = cycles * i - std::floor(cycles * i);
            z[i] =
                CKComplex(std::cos(2.0 * std::numbers::pi * turn), std::sin(2.0 * std::numbers::pi * turn));
        }
        std::vector<float> c(k.n);
        CKArrayMath::DerivUnwrapPhaseDeg(z.data(), c.data(), k.n, k.sampleRate);
        double worst = 0.0;
        for (float f : c)
            worst = std::fmax(worst, std::fabs(f - k.frequency));
        EXPECT_LT(worst, k.tolerance);
        EXPECT_EQ(c[k.n - 1], c[k.n - 2]);
    }
    const CKComplex one[1] = {CKComplex(1.0f, 1.0f)};
    float c[1] = {7.0f};
    CKArrayMath::DerivUnwrapPhaseDeg(one, c, 1, 1000.0);
    EXPECT_EQ(c[0], 0.0f);
}

// The divisor is the largest absolute real or imaginary part, not the largest magnitude. For
// (1,-8) and (2,4) that is 8, so the results are im -1 and 2/8 = 0.25; dividing by the magnitude
// √65 would not give -1 exactly. All-zero data is left unchanged.
TEST(CKArrayMath, NormalizeToOneLeavesAllZeroDataAlone) {
    float a[2] = {-4.0f, 2.0f};
    CKArrayMath::NormalizeToOne(a, 2);
    EXPECT_EQ(a[0], -1.0f);
    EXPECT_EQ(a[1], 0.5f);
    CKComplex z[2] = {CKComplex(1.0f, -8.0f), CKComplex(2.0f, 4.0f)};
    CKArrayMath::NormalizeToOne(z, 2);
    EXPECT_EQ(z[0].im, -1.0f);
    EXPECT_EQ(z[1].re, 0.25f);
    float zeros[2] = {0.0f, 0.0f};
    CKArrayMath::NormalizeToOne(zeros, 2);
    EXPECT_EQ(zeros[0], 0.0f);
    CKComplex zeroZ[1];
    CKArrayMath::NormalizeToOne(zeroZ, 1);
    EXPECT_EQ(zeroZ[0].re, 0.0f);
}

// Each clamp has an out-of-place form writing to c and an in-place form. Values already within the
// limit pass through unchanged, e.g. 0.5 under a maximum of 1.
TEST(CKArrayMath, LimitsClampInPlaceAndOutOfPlace) {
    const float a[3] = {-2.0f, 0.5f, 3.0f};
    float c[3];
    CKArrayMath::LimitMaxValue(a, 1.0f, c, 3);
    EXPECT_EQ(c[2], 1.0f);
    EXPECT_EQ(c[1], 0.5f);
    CKArrayMath::LimitMinValue(c, 0.0f, 3);
    EXPECT_EQ(c[0], 0.0f);
    CKArrayMath::LimitMinValue(a, -1.0f, c, 3);
    EXPECT_EQ(c[0], -1.0f);
    CKArrayMath::LimitMaxValue(c, 2.0f, 3);
    EXPECT_EQ(c[2], 2.0f);
    double d[2] = {-5.0, 5.0};
    CKArrayMath::LimitMaxValue(d, 1.0, 2);
    CKArrayMath::LimitMinValue(d, -1.0, 2);
    EXPECT_EQ(d[0], -1.0);
    EXPECT_EQ(d[1], 1.0);
}
