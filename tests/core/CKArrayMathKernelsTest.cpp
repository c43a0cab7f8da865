/*
 * Checks that the vector kernels in ckmath, LogPass and FloatToShort, give the same results as
 * their plain-loop twins on a table of special and ordinary floats. It also checks that the public
 * CKArrayMath routines built on these kernels give the same levels, short conversions and
 * magnitudes. Shifted rotates kTable so each value lands at many positions, and the counts run
 * past the last full vector. ExpectSameLevels compares levels within a relative tolerance, while
 * conversions and magnitudes must match bit for bit.
 */
#include "core/CKArrayMathKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/CKArrayMath.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
constexpr float kMaxFloat = std::numeric_limits<float>::max();

// The special and ordinary values every pass is tried on; repeated with shifts so that each value meets
// every vector lane and the last points fall to the plain loop.
const std::vector<float> kTable = {0.0f,  -0.0f,    kDenormal, -kDenormal, 1e-39f,  -3e-39f, 1e-30f,
                                   0.25f, 1.0f,     -1.0f,     2.5f,       1234.5f, -7e8f,   kMaxFloat,
                                   kInf,  -kInf,    kNaN,      -kNaN,      1e-5f,   3e15f,   -0.1f,
                                   0.5f,  32767.5f, -32768.5f, 2.5f,       -2.5f,   3.5f,    40000.0f,
                                   1.5f,  32766.5f, -40000.0f, 0.49999997f};

// Reads kTable from index shift onward and wraps modulo its 32 entries; e.g. shift 3, length 2
// gives {-kDenormal, 1e-39f}.
std::vector<float> Shifted(int shift, int length) {
    std::vector<float> v(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        v[static_cast<size_t>(i)] = kTable[static_cast<size_t>(i + shift) % kTable.size()];
    return v;
}

// Vector and plain logarithms agree within a few units in the last place; special values exactly.
void ExpectSameLevels(const std::vector<float>& vec, const std::vector<float>& plain) {
    ASSERT_EQ(vec.size(), plain.size());
    for (size_t i = 0; i < vec.size(); ++i) {
        SCOPED_TRACE(i);
        // NaN is tested first because NaN never compares equal, so EXPECT_NEAR could not accept
        // it.
        if (std::isnan(plain[i])) {
            EXPECT_TRUE(std::isnan(vec[i]));
        } else if (std::isinf(plain[i])) {
            EXPECT_EQ(vec[i], plain[i]);
        } else {
            // The tolerance is relative plus a small absolute part; e.g. plain 100 allows 1e-4 +
            // 1e-6 either way, and plain 0 still allows 1e-6.
            EXPECT_NEAR(vec[i], plain[i], 1e-6 * std::fabs(plain[i]) + 1e-6);
        }
    }
}

}  // namespace

TEST(CKArrayMathKernels, VectorLogarithmsAgreeWithThePlainLoop) {
    // Each case sets the same fields on a LogSteps. 4.342945 and 0.4342945 are 10/ln 10 and 1/ln
    // 10, which turn a natural log into decibels or log10.
    struct Case {
        const char* name;
        ckmath::LogOf of;
        float offset, scale1, scale2, add;
        bool useScale2, useAdd;
    } cases[] = {
        {"watts to dBm", ckmath::LogOf::kValue, 0.0f, 4.342945f, 1.0f, 30.0f, false, true},
        {"log of value", ckmath::LogOf::kValue, 0.0f, 1.0f, 1.0f, 0.0f, false, false},
        {"dB20 floor -200", ckmath::LogOf::kAbs, 2.3e-10f, 0.4342945f, 20.0f, 0.0f, true, false},
        {"dB10 denormal offset", ckmath::LogOf::kAbs, 2.3e-40f, 0.4342945f, 10.0f, 0.0f, true, false},
        {"dBm of magnitudes", ckmath::LogOf::kMagnitude, 2.3e-11f, 0.4342945f, 20.0f, 10.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ckmath::LogSteps steps;
        steps.offset = c.offset;
        steps.scale1 = c.scale1;
        steps.scale2 = c.scale2;
        steps.add = c.add;
        steps.useScale2 = c.useScale2;
        steps.useAdd = c.useAdd;
        // Counts 1, 7, 8, 37 and 64 fall below, at and between multiples of 8, so both the vector
        // body and the trailing loop are exercised.
        for (int shift : {0, 1, 3, 7}) {
            for (int n : {1, 7, 8, 37, 64}) {
                SCOPED_TRACE(testing::Message() << "shift " << shift << " n " << n);
                // Complex points take their parts from consecutive table values.
                const std::vector<float> in = Shifted(shift, c.of == ckmath::LogOf::kMagnitude ? 2 * n : n);
                std::vector<float> vec(static_cast<size_t>(n)), plain(static_cast<size_t>(n));
                // Both passes return whether any argument was negative, and that flag must agree
                // as well as the values.
                const bool vecNegative = ckmath::LogPass(in.data(), c.of, vec.data(), vec.size(), steps);
                const bool plainNegative =
                    ckmath::LogPassPlain(in.data(), c.of, plain.data(), plain.size(), steps);
                EXPECT_EQ(vecNegative, plainNegative);
                ExpectSameLevels(vec, plain);
            }
        }
    }
}

// A single -1 is placed at each of 19 positions in turn. It must raise the flag and give NaN at
// exactly that point. Once it is put back, the same call must report no negative, so the flag does
// not carry over between calls.
TEST(CKArrayMathKernels, NegativeArgumentsAreReportedFromEveryLane) {
    for (int at = 0; at < 19; ++at) {
        std::vector<float> in(19, 1.0f), out(19);
        in[static_cast<size_t>(at)] = -1.0f;
        ckmath::LogSteps steps;
        EXPECT_TRUE(ckmath::LogPass(in.data(), ckmath::LogOf::kValue, out.data(), in.size(), steps)) << at;
        EXPECT_TRUE(std::isnan(out[static_cast<size_t>(at)]));
        in[static_cast<size_t>(at)] = 1.0f;
        EXPECT_FALSE(ckmath::LogPass(in.data(), ckmath::LogOf::kValue, out.data(), in.size(), steps));
    }
}

// The vector conversion must equal the plain one exactly for every shift and count, including NaN,
// infinities and values beyond the int16 range.
TEST(CKArrayMathKernels, ShortConversionsAgreeWithThePlainLoopToTheBit) {
    for (int shift : {0, 1, 5}) {
        for (int n : {1, 8, 9, 64}) {
            const std::vector<float> in = Shifted(shift, n);
            std::vector<int16_t> vec(static_cast<size_t>(n)), plain(static_cast<size_t>(n));
            ckmath::FloatToShort(in.data(), vec.data(), vec.size());
            ckmath::FloatToShortPlain(in.data(), plain.data(), plain.size());
            EXPECT_EQ(vec, plain) << "shift " << shift << " n " << n;
        }
    }
    // The known answers, through the public routine.
    const float in[16] = {2.5f, 3.5f, -2.5f, kNaN,      kInf,     -kInf,     32767.5f, -32768.5f,
                          0.5f, 1.5f, -0.0f, kDenormal, 40000.0f, -40000.0f, 32766.5f, -kNaN};
    // These are half-to-even rounding then saturation. 2.5→2 and 3.5→4; 32767.5 rounds to 32768
    // and clamps to 32767; NaN and denormals give 0.
    const int16_t expected[16] = {2, 4, -2, 0, 32767, -32768, 32767, -32768,
                                  0, 2, 0,  0, 32767, -32768, 32766, 0};
    int16_t out[16];
    CKArrayMath::CopyArray(in, out, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;

    // Every one of the 65536 int16 values must widen to float exactly.
    std::vector<int16_t> all;
    for (int v = -32768; v <= 32767; ++v)
        all.push_back(static_cast<int16_t>(v));
    std::vector<float> widened(all.size());
    CKArrayMath::CopyArray(all.data(), widened.data(), static_cast<int>(all.size()));
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(widened[i], static_cast<float>(all[i])) << all[i];
}

// Magnitudes are taken from the table with NaN replaced by 1. The -200 dB floor becomes an added
// offset of 10^(-200/20) = 1e-10 times ln 10, about 2.3e-10.
TEST(CKArrayMathKernels, PublicLevelsFollowThePlainSteps) {
    // 37 points: the vector loop and the plain remainder both contribute.
    std::vector<float> mags = Shifted(2, 37);
    for (float& m : mags)
        m = std::isnan(m) ? 1.0f : std::fabs(m);
    std::vector<float> c(37), expected(37);
    CKArrayMath::LogMagdB20(mags.data(), c.data(), 37, -200.0f);
    for (size_t i = 0; i < mags.size(); ++i) {
        const float off = static_cast<float>(std::pow(10.0, -10.0) * 2.30258509299404);
        expected[i] = (std::log(mags[i] + off) * 0.4342945f) * 20.0f;
    }
    ExpectSameLevels(c, expected);
}

// Twenty-one complex points take their parts from consecutive table values. Magnitude must equal
// sqrtf(re² + im²) computed in float to the bit, so squares that overflow, like kMaxFloat², must
// reach infinity the same way. NaN results only need to be NaN.
TEST(CKArrayMathKernels, MagnitudesAreThoseOfThePlainFormulaToTheBit) {
    for (int shift : {0, 3}) {
        const std::vector<float> parts = Shifted(shift, 2 * 21);
        std::vector<CKComplex> z(21);
        for (size_t i = 0; i < z.size(); ++i)
            z[i] = CKComplex(parts[2 * i], parts[2 * i + 1]);
        std::vector<float> mags(z.size());
        CKArrayMath::Magnitude(z.data(), mags.data(), static_cast<int>(z.size()));
        for (size_t i = 0; i < z.size(); ++i) {
            const float plain = std::sqrt(z[i].re * z[i].re + z[i].im * z[i].im);
            if (std::isnan(plain))
                EXPECT_TRUE(std::isnan(mags[i])) << i;
            else
                EXPECT_EQ(mags[i], plain) << i;
        }
    }
}
