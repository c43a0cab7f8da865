/*
 * Tests for the float complex arrays CKComplex, CKCArray and CKCArrayTD, covering defaults,
 * copying with Set, zero padding and trimming, subsets, real-valued and time-axis copies, and the
 * CKError each bad call raises. Most tests build inputs with Ramp, where sample i is (i, -i), so
 * the real part alone identifies a sample and the imaginary part is its negation. Failures go
 * through CatchError, which keeps the error's code, message and call stack, so tests compare those
 * as plain values. The call stack lists the innermost function first, one name per line, each
 * ending in a newline.
 */
#include "core/CKCArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKDArray.h"
#include "core/CKFArrayTD.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// True when the pointer is a multiple of 64 bytes; used to check the buffer Set allocates.
bool Aligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
}

// For example, Ramp(3) gives (0,0), (1,-1), (2,-2).
std::vector<CKComplex> Ramp(int n) {
    std::vector<CKComplex> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(static_cast<float>(i), static_cast<float>(-i));
    return v;
}

// Samples as (re, im) pairs, so that vectors compare directly.
std::vector<std::pair<float, float>> Pairs(const CKCArray& a) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < a.GetNumPoints(); ++i)
        out.emplace_back(a.GetData()[i].re, a.GetData()[i].im);
    return out;
}

// An empty array yields an empty vector, so no range is built from a null data pointer.
std::vector<float> Values(const CKFArray& a) {
    return a.GetNumPoints() > 0 ? std::vector<float>(a.GetData(), a.GetData() + a.GetNumPoints())
                                : std::vector<float>();
}

}  // namespace

// The product is (1+2i)(3+4i) = 3 + 4i + 6i - 8 = -5 + 10i. The double constructor narrows to
// float, so 0.1 compares equal to 0.1f. The += result is the updated value (1+2, 1-3) = (3, -2).
TEST(CKComplex, ValueSemantics) {
    CKComplex zero;
    EXPECT_EQ(zero.re, 0.0f);
    EXPECT_EQ(zero.im, 0.0f);
    std::unique_ptr<CKComplex[]> many(new CKComplex[4]);
    EXPECT_EQ(many[3].im, 0.0f);
    CKComplex fromDoubles(0.1, -0.2);
    EXPECT_EQ(fromDoubles.re, 0.1f);
    EXPECT_EQ(fromDoubles.im, -0.2f);
    CKComplex p = CKComplex(1.0f, 2.0f) * CKComplex(3.0f, 4.0f);
    EXPECT_EQ(p.re, -5.0f);
    EXPECT_EQ(p.im, 10.0f);
    CKComplex s(1.0f, 1.0f);
    CKComplex r = (s += CKComplex(2.0f, -3.0f));
    EXPECT_EQ(r.re, 3.0f);
    EXPECT_EQ(s.im, -2.0f);
}

// A default array has no buffer, complex flag true, volts as units and zeros for every rate,
// frequency, origin and start-time field.
TEST(CKCArray, NewArraysAreEmpty) {
    CKCArrayTD a;
    EXPECT_EQ(a.GetNumPoints(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_TRUE(a.GetComplexFlag());
    EXPECT_EQ(a.GetUnits(), kUnitsVolts);
    EXPECT_EQ(a.GetSampleRate(), 0.0);
    EXPECT_EQ(a.GetTimeOrigin(), 0.0);
    EXPECT_EQ(a.GetCenterFrequency(), 0.0);
    EXPECT_EQ(a.GetBandwidth(), 0.0);
    EXPECT_TRUE(a.startTime.date.IsZero());
    EXPECT_EQ(a.startTime.seconds, 0.0);
}

// Set turns the complex flag back on. Setting again at the same count reuses the buffer. A null
// pointer at an unchanged count is ignored, while a null pointer at a new count, a zero count, or
// a null imaginary run empties the array without throwing.
TEST(CKCArray, SetCopiesReusesAndEmptiesQuietly) {
    const std::vector<CKComplex> v = Ramp(5);
    CKCArray a;
    a.SetComplexFlag(false);
    a.Set(v.data(), 5);
    EXPECT_TRUE(a.GetComplexFlag());
    EXPECT_TRUE(Aligned(a.GetData()));
    EXPECT_EQ(a.GetData()[4].im, -4.0f);
    const CKComplex* buffer = a.GetData();
    a.Set(v.data() + 0, 5);
    EXPECT_EQ(a.GetData(), buffer);
    a.Set(nullptr, 5);  // same count: nothing changes
    EXPECT_EQ(a.GetNumPoints(), 5);
    a.Set(nullptr, 3);
    EXPECT_EQ(a.GetNumPoints(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    a.Set(v.data(), 5);
    a.Set(v.data(), 0);
    EXPECT_EQ(a.GetNumPoints(), 0);
    const float re[2] = {1.0f, 2.0f};
    const float im[2] = {-1.0f, -2.0f};
    a.Set(re, im, 2);
    EXPECT_EQ(Pairs(a), (std::vector<std::pair<float, float>>{{1.0f, -1.0f}, {2.0f, -2.0f}}));
    a.Set(re, nullptr, 4);
    EXPECT_EQ(a.GetNumPoints(), 0);
}

// Copying from a range inside the array's own buffer must read the source before the buffer is
// replaced.
TEST(CKCArray, SetFromItsOwnBuffer) {
    CKCArray a;
    const std::vector<CKComplex> v = Ramp(6);
    a.Set(v.data(), 6);
    a.Set(a.GetData() + 2, 4);
    EXPECT_EQ(Pairs(a), (std::vector<std::pair<float, float>>{{2, -2}, {3, -3}, {4, -4}, {5, -5}}));
    // Two float runs that are the array's own interleaved buffer, at an unchanged count.
    const float* f = reinterpret_cast<const float*>(a.GetData());
    // The buffer holds the floats 2,-2,3,-3,4,-4,5,-5, so the real run is 2,-2,3,-3 and the
    // imaginary run is 4,-4,5,-5, giving the pairs checked below.
    a.Set(f, f + 4, 4);
    EXPECT_EQ(Pairs(a), (std::vector<std::pair<float, float>>{{2, 4}, {-2, -4}, {3, 5}, {-3, -5}}));

    CKCArrayTD td;
    td.Set(v.data(), 6, 1000.0, 0.5);
    // Setting a CKCArrayTD from itself keeps its samples and sample rate.
    td.Set(&td);
    EXPECT_EQ(td.GetNumPoints(), 6);
    EXPECT_EQ(td.GetData()[5].re, 5.0f);
    EXPECT_EQ(td.GetSampleRate(), 1000.0);
}

// Prepending to an empty array creates a buffer of zeros instead of failing.
TEST(CKCArray, ZerosAndLimits) {
    CKCArray empty;
    empty.PrependZeroData(3);
    EXPECT_EQ(Pairs(empty), (std::vector<std::pair<float, float>>(3, {0.0f, 0.0f})));

    const std::vector<CKComplex> v = Ramp(3);
    CKCArray a;
    a.Set(v.data(), 3);
    a.AppendZeroData(1);
    a.PrependZeroData(1);
    // One zero at each end of (0,0), (1,-1), (2,-2) gives five samples.
    EXPECT_EQ(Pairs(a), (std::vector<std::pair<float, float>>{{0, 0}, {0, 0}, {1, -1}, {2, -2}, {0, 0}}));
    const CKComplex* before = a.GetData();
    // A limit above the count leaves the same buffer, while a limit equal to the count (5) still
    // replaces it.
    a.LimitToNumPoints(9);
    EXPECT_EQ(a.GetData(), before);
    a.LimitToNumPoints(5);
    EXPECT_NE(a.GetData(), before);
    EXPECT_EQ(a.GetNumPoints(), 5);
    a.LimitToNumPoints(3);
    EXPECT_EQ(Pairs(a), (std::vector<std::pair<float, float>>{{0, 0}, {0, 0}, {1, -1}}));
    a.SetSize(7);
    EXPECT_EQ(a.GetNumPoints(), 7);
    a.FreeData();
    EXPECT_EQ(a.GetData(), nullptr);
}

// Prepending n zeros at rate fs moves the origin back by n/fs: 3 at 1000 Hz gives -0.003.
// Appending does not move it.
TEST(CKCArrayTD, PrependingMovesTheTimeOrigin) {
    const std::vector<CKComplex> v = Ramp(4);
    CKCArrayTD a;
    a.Set(v.data(), 4, 1000.0, 0.0);
    a.PrependZeroData(3);
    EXPECT_EQ(a.GetNumPoints(), 7);
    EXPECT_NEAR(a.GetTimeOrigin(), -0.003, 1e-15);
    a.AppendZeroData(3);
    EXPECT_NEAR(a.GetTimeOrigin(), -0.003, 1e-15);
    CKCArray& base = a;
    // Calling through a CKCArray reference still moves the origin, so the CKCArrayTD override is
    // reached: 1 more zero gives -0.004.
    base.PrependZeroData(1);
    EXPECT_NEAR(a.GetTimeOrigin(), -0.004, 1e-15);
    // A new array has no rate: prepending leaves its origin finite.
    CKCArrayTD fresh;
    fresh.PrependZeroData(2);
    EXPECT_EQ(fresh.GetTimeOrigin(), 0.0);
}

// Each bad call must throw a CKError with code kErrorNone, the listed message and the listed call
// stack. Afterwards the array must still hold its original four samples and rate.
TEST(CKCArrayTD, ErrorsNameTheOperationAndKeepTheSamples) {
    const std::vector<CKComplex> v = Ramp(4);
    const float re[1] = {1.0f};
    CKCArrayTD a;
    a.Set(v.data(), 4, 10.0, 0.0);
    CKCArrayTD noRate;
    CKCArrayTD empty;
    empty.SetSampleRate(10.0);
    const std::wstring null = L"Null pointer to data.";
    const std::wstring rate = L"Invalid sample rate.";
    const std::wstring points = L"Invalid number of points.";
    struct Case {
        std::function<void()> call;
        std::wstring message;
        std::string stack;
    } cases[] = {
        {[&] { a.Set(static_cast<const CKComplex*>(nullptr), 0, 0.0, 0.0); }, null, "CKCArrayTD::Set\n"},
        {[&] { a.Set(v.data(), 0, 0.0, 0.0); }, L"Invalid number of input points.", "CKCArrayTD::Set\n"},
        {[&] { a.Set(v.data(), 4, 0.0, 0.0); }, rate, "CKCArrayTD::Set\n"},
        {[&] { a.Set(re, nullptr, 1, 1.0, 0.0); }, null, "CKCArrayTD::Set\n"},
        {[&] { a.Set(re, re, 0, 1.0, 0.0); }, points, "CKCArrayTD::Set\n"},
        {[&] { a.Set(re, re, 1, -1.0, 0.0); }, rate, "CKCArrayTD::Set\n"},
        {[&] { a.Set(static_cast<const CKCArrayTD*>(nullptr)); }, null, "CKCArrayTD::Set\n"},
        {[&] { a.Set(&noRate); }, rate, "CKCArrayTD::Set\n"},
        {[&] { a.PrependZeroData(0); }, points, "CKCArray::PrependZeroData\nCKCArrayTD::PrependZeroData\n"},
        {[&] { a.AppendZeroData(-2); }, points, "CKCArray::AppendZeroData\n"},
        {[&] { a.LimitToNumPoints(0); }, points, "CKCArray::LimitToNumPoints\n"},
        {[&] { a.SetSize(-1); }, L"Invalid number of input points.", "CKCArray::SetSize\n"},
        {[&] { delete noRate.MakeCopy(); }, null, "CKCArrayTD::Set\nCKCArrayTD::MakeCopy\n"},
        {[&] { delete empty.MakeCopy(); }, null, "CKCArrayTD::Set\nCKCArrayTD::MakeCopy\n"},
        {[&] { delete a.MakeCopyOfSubset(0, 0); }, points, "CKCArrayTD::MakeCopyOfSubset\n"},
    };
    // ASSERT stops at the first case that does not throw, and the stack string labels any failure.
    for (const Case& c : cases) {
        CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown) << c.stack;
        EXPECT_EQ(e.code, kErrorNone) << c.stack;
        EXPECT_EQ(e.message, c.message) << c.stack;
        EXPECT_EQ(e.stack, c.stack);
    }
    EXPECT_EQ(a.GetNumPoints(), 4);
    EXPECT_EQ(a.GetSampleRate(), 10.0);
    EXPECT_EQ(a.GetData()[3].re, 3.0f);

    // A rate set to zero after the samples makes MakeCopy fail with the rate message.
    CKCArrayTD zeroRate;
    zeroRate.Set(v.data(), 4, 10.0, 0.0);
    zeroRate.SetSampleRate(0.0);
    CaughtError e = CatchError([&] { delete zeroRate.MakeCopy(); });
    EXPECT_EQ(e.message, rate);
}

// Set from another array copies the samples, rate, origin, center frequency, bandwidth and complex
// flag, but dst keeps its own start time (hour 3). MakeCopy gives the copy a default start time
// (hour 0).
TEST(CKCArrayTD, SetFromAnotherArrayCopiesAllButTheStartTime) {
    const std::vector<CKComplex> v = Ramp(3);
    CKCArrayTD src;
    src.Set(v.data(), 3, 2e6, -1.5);
    src.SetCenterFrequency(2.4e9);
    src.SetBandwidth(1e6);
    src.SetComplexFlag(false);
    src.startTime.hour = 7;
    CKCArrayTD dst;
    dst.startTime.hour = 3;
    dst.Set(&src);
    EXPECT_EQ(Pairs(dst), Pairs(src));
    EXPECT_EQ(dst.GetSampleRate(), 2e6);
    EXPECT_EQ(dst.GetTimeOrigin(), -1.5);
    EXPECT_EQ(dst.GetCenterFrequency(), 2.4e9);
    EXPECT_EQ(dst.GetBandwidth(), 1e6);
    EXPECT_FALSE(dst.GetComplexFlag());
    EXPECT_EQ(dst.startTime.hour, 3);

    std::unique_ptr<CKCArrayTD> copy(src.MakeCopy());
    EXPECT_EQ(Pairs(*copy), Pairs(src));
    EXPECT_EQ(copy->GetCenterFrequency(), 2.4e9);
    EXPECT_FALSE(copy->GetComplexFlag());
    EXPECT_EQ(copy->startTime.hour, 0);

    CKCArrayTD empty;
    empty.SetSampleRate(1.0);
    // A source with a rate but no samples empties dst without throwing.
    dst.Set(&empty);
    EXPECT_EQ(dst.GetNumPoints(), 0);
}

// Each subset has exactly the requested count. Positions outside the ten samples become zeros, and
// the origin moves by start/fs, for example start -2 at 100 Hz gives 1.0 - 0.02 = 0.98. The start
// just below INT_MAX must yield three zeros, not samples from the array.
TEST(CKCArrayTD, SubsetsStraddleBothEnds) {
    const double fs = 100.0;
    const std::vector<CKComplex> v = Ramp(10);
    CKCArrayTD a;
    a.Set(v.data(), 10, fs, 1.0);
    a.SetCenterFrequency(5.0);
    a.SetBandwidth(6.0);
    struct Case {
        int start;
        int count;
        std::vector<float> re;  // -1 marks a zero sample
    } cases[] = {
        {-2, 5, {-1, -1, 0, 1, 2}}, {8, 5, {8, 9, -1, -1, -1}},     {20, 4, {-1, -1, -1, -1}},
        {-3, 2, {-1, -1}},          {INT_MAX - 1, 3, {-1, -1, -1}}, {0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::unique_ptr<CKCArrayTD> s(a.MakeCopyOfSubset(c.start, c.count));
        ASSERT_EQ(s->GetNumPoints(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // Ramp samples have im equal to -re, so both parts are checked from the one expected
            // value.
            const bool zero = c.re[i] < 0;
            EXPECT_EQ(s->GetData()[i].re, zero ? 0.0f : c.re[i]);
            EXPECT_EQ(s->GetData()[i].im, zero ? 0.0f : -c.re[i]);
        }
        EXPECT_DOUBLE_EQ(s->GetTimeOrigin(), 1.0 + c.start / fs);
        EXPECT_EQ(s->GetSampleRate(), fs);
        EXPECT_EQ(s->GetCenterFrequency(), 5.0);
        EXPECT_EQ(s->GetBandwidth(), 6.0);
    }
}

// For samples 3+4i, 0 and 1, the magnitudes are 5, 0 and 1, and each dB form of 5 is 20*log10(5),
// about 13.98. The phase of 3+4i is atan2(4,3), about 53.13 degrees, and the other two phases are
// 0.
TEST(CKCArray, RealValuedCopiesWithZerosInTheData) {
    const CKComplex v[3] = {CKComplex(3.0f, 4.0f), CKComplex(0.0f, 0.0f), CKComplex(1.0f, 0.0f)};
    CKCArray a;
    a.Set(v, 3);
    // Expected value for a zero sample in every dB form, a fixed finite level instead of minus
    // infinity.
    const float zeroLevel = static_cast<float>(-200.0 + 20.0 * std::log10(std::numbers::ln10));
    struct Case {
        std::function<CKFArray*()> make;
        std::vector<float> expected;
        float tolerance;
    } cases[] = {
        {[&] { return a.MakeCopyOfReal(); }, {3, 0, 1}, 0.0f},
        {[&] { return a.MakeCopyOfImag(); }, {4, 0, 0}, 0.0f},
        {[&] { return a.MakeCopyOfMag(); }, {5, 0, 1}, 0.0f},
        {[&] { return a.MakeCopyOfMagdB20(); },
         {static_cast<float>(20 * std::log10(5.0)), zeroLevel, 0},
         1e-3f},
        {[&] { return a.MakeCopyOfMagdBFS(); },
         {static_cast<float>(20 * std::log10(5.0)), zeroLevel, 0},
         1e-3f},
        // 1 V carries 1/100 W: 10 dBm.
        {[&] { return a.MakeCopyOfMagdBm(); },
         {static_cast<float>(20 * std::log10(5.0) + 10), zeroLevel, 10},
         1e-3f},
        {[&] { return a.MakeCopyOfPhaseDeg(); },
         {static_cast<float>(std::atan2(4.0, 3.0) * 180 / std::numbers::pi), 0, 0},
         1e-4f},
        {[&] { return a.MakeCopyOfUnwrappedPhaseDeg(); },
         {static_cast<float>(std::atan2(4.0, 3.0) * 180 / std::numbers::pi), 0, 0},
         1e-4f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CKFArray> r(c.make());
        std::vector<float> got = Values(*r);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << i;
    }
}

// On an empty array each copy fails in the allocator with kErrorAllocation. The stack names the
// allocator first, then each copy method it passed through.
TEST(CKCArray, EmptyArraysHaveNothingToCopy) {
    CKCArrayTD a;
    struct Case {
        std::function<void()> call;
        std::string stack;
    } cases[] = {
        {[&] { delete a.MakeCopyOfMag(); }, "CKArrayMath::AllocFloat\nCKCArray::MakeCopyOfMag\n"},
        {[&] { delete a.MakeCopyOfMagdBm(); }, "CKArrayMath::AllocFloat\nCKCArray::MakeCopyOfMagdBm\n"},
        {[&] { delete a.MakeCopyOfReal(); },
         "CKArrayMath::AllocFloat\nCKCArray::MakeCopyOfReal\nCKCArrayTD::MakeCopyOfReal\n"},
        {[&] { delete a.MakeCopyOfTime(); }, "CKArrayMath::AllocDouble\nCKCArrayTD::MakeCopyOfTime\n"},
        {[&] { delete a.MakeCopyOfDerivUWPhaseDeg(); },
         "CKArrayMath::AllocFloat\nCKCArrayTD::MakeCopyOfDerivUWPhaseDeg\n"},
    };
    for (const Case& c : cases) {
        CaughtError e = CatchError(c.call);
        EXPECT_EQ(e.code, kErrorAllocation);
        EXPECT_EQ(e.message, L"Error allocating memory.");
        EXPECT_EQ(e.stack, c.stack);
    }
}

// A 1000 Hz tone at 8000 Hz advances 45 degrees per sample, so the derivative of the unwrapped
// phase should read 1000 Hz at each output sample.
TEST(CKCArrayTD, TimeAxisCopies) {
    const double fs = 8000.0;
    const double f = 1000.0;
    const int n = 32;
    std::vector<CKComplex> tone(n);
    for (int i = 0; i < n; ++i) {
        const double rad = 2.0 * std::numbers::pi * f * i / fs;
        tone[i] = CKComplex(std::cos(rad), std::sin(rad));
    }
    CKCArrayTD a;
    a.Set(tone.data(), n, fs, 0.25);
    std::unique_ptr<CKDArray> t(a.MakeCopyOfTime());
    ASSERT_EQ(t->GetNumPoints(), n);
    EXPECT_DOUBLE_EQ(t->GetValue(0), 0.25);
    // Time value k is origin + k/fs, so index 8 is 0.25 + 0.001.
    EXPECT_DOUBLE_EQ(t->GetValue(8), 0.25 + 8 / fs);
    std::unique_ptr<CKFArrayTD> freq(a.MakeCopyOfDerivUWPhaseDeg());
    EXPECT_EQ(freq->GetSampleRate(), fs);
    EXPECT_EQ(freq->GetTimeOrigin(), 0.25);
    for (float x : Values(*freq))
        EXPECT_NEAR(x, f, 0.01);
    std::unique_ptr<CKFArrayTD> im(a.MakeCopyOfImag());
    EXPECT_EQ(im->GetSampleRate(), fs);
    EXPECT_EQ(im->GetTimeOrigin(), 0.25);
    // At index 2 the phase is 2*pi*1000*2/8000 = pi/2, so the imaginary part is 1. At index 4 it
    // is pi, so the real part is -1.
    EXPECT_NEAR(im->GetData()[2], 1.0f, 1e-6);
    std::unique_ptr<CKFArrayTD> re(a.MakeCopyOfReal());
    EXPECT_NEAR(re->GetData()[4], -1.0f, 1e-6);
}
