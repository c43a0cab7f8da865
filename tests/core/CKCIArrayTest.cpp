#include "core/CKCIArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/CKCIArrayTD.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// Pair i is (i, -i).
std::vector<CKIComplex> Ramp(int n) {
    std::vector<CKIComplex> v;
    for (int i = 0; i < n; ++i)
        v.push_back({static_cast<int16_t>(i), static_cast<int16_t>(-i)});
    return v;
}

// The I values, which identify the pairs of a ramp (zero pairs give 0).
std::vector<int> Is(const CKCIArray& a) {
    std::vector<int> out;
    for (int i = 0; i < a.GetNumPoints(); ++i) {
        EXPECT_EQ(a.GetData()[i].im, -a.GetData()[i].re);
        out.push_back(a.GetData()[i].re);
    }
    return out;
}

}  // namespace

TEST(CKCIArray, NewArraysAreEmpty) {
    CKCIArrayTD a;
    EXPECT_EQ(a.GetNumPoints(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_TRUE(a.GetComplexFlag());
    EXPECT_EQ(a.GetScale(), 1.0f);
    EXPECT_EQ(a.GetSampleRate(), 0.0);
    EXPECT_EQ(a.GetTimeOrigin(), 0.0);
    EXPECT_EQ(a.GetCenterFrequency(), 0.0);
    EXPECT_EQ(a.GetBandwidth(), 0.0);
}

// RemoveData(front, back) drops front pairs from the start and back pairs from the end, and a
// negative count removes nothing. For example, (2, 3) on 0..9 leaves 2..6, and counts whose sum
// reaches ten or more leave nothing. An empty result must have a null buffer, and any other result
// a 64-byte-aligned one.
TEST(CKCIArray, ResizingOperations) {
    struct Case {
        std::function<void(CKCIArray&)> op;
        std::vector<int> expected;
    } cases[] = {
        {[](CKCIArray& a) { a.RemoveData(2, 3); }, {2, 3, 4, 5, 6}},
        {[](CKCIArray& a) { a.RemoveData(6, 6); }, {}},
        {[](CKCIArray& a) { a.RemoveData(0, 0); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {[](CKCIArray& a) { a.RemoveData(-4, 1); }, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {[](CKCIArray& a) { a.RemoveData(INT_MAX, INT_MAX); }, {}},
        {[](CKCIArray& a) { a.RemoveData(9, -1); }, {9}},
        {[](CKCIArray& a) { a.PrependZeroData(2); }, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {[](CKCIArray& a) { a.AppendZeroData(1); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {[](CKCIArray& a) { a.SkipNumPoints(7); }, {7, 8, 9}},
        {[](CKCIArray& a) { a.LimitToNumPoints(2); }, {0, 1}},
        {[](CKCIArray& a) { a.LimitToNumPoints(11); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {[](CKCIArray& a) { a.FreeData(); }, {}},
    };
    const std::vector<CKIComplex> v = Ramp(10);
    for (const Case& c : cases) {
        CKCIArray a;
        a.Set(v.data(), 10);
        c.op(a);
        EXPECT_EQ(Is(a), c.expected);
        EXPECT_EQ(a.GetData() == nullptr, c.expected.empty());
        // A null buffer also passes, since zero is a multiple of 64.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.GetData()) % 64, 0u);
    }
    CKCIArray empty;
    empty.PrependZeroData(3);
    EXPECT_EQ(Is(empty), (std::vector<int>{0, 0, 0}));
}

// Set turns the complex flag back on and copies correctly from a range inside the array's own
// buffer. A CKCIArrayTD set from itself keeps its six pairs.
TEST(CKCIArray, SetFromItsOwnBuffer) {
    const std::vector<CKIComplex> v = Ramp(6);
    CKCIArray a;
    a.SetComplexFlag(false);
    a.Set(v.data(), 6);
    EXPECT_TRUE(a.GetComplexFlag());
    a.Set(a.GetData() + 3, 3);
    EXPECT_EQ(Is(a), (std::vector<int>{3, 4, 5}));
    a.Set(a.GetData() + 1, 2);
    EXPECT_EQ(Is(a), (std::vector<int>{4, 5}));
    CKCIArrayTD td;
    td.Set(v.data(), 6);
    td.SetSampleRate(10.0);
    td.Set(&td);
    EXPECT_EQ(td.GetNumPoints(), 6);
}

// Prepending 4 pairs at 2 Hz moves the origin by -4/2 = -2.0, and skipping 3 at 1000 Hz moves it
// by +0.003. RemoveData leaves the origin alone even when it drops pairs from the front.
TEST(CKCIArrayTD, TimeOriginFollowsPrependAndSkipButNotRemove) {
    const std::vector<CKIComplex> v = Ramp(10);
    CKCIArrayTD a;
    a.Set(v.data(), 10);
    a.SetSampleRate(2.0);
    a.PrependZeroData(4);
    EXPECT_DOUBLE_EQ(a.GetTimeOrigin(), -2.0);
    a.SetSampleRate(1000.0);
    a.SetTimeOrigin(0.0);
    a.SkipNumPoints(3);
    EXPECT_DOUBLE_EQ(a.GetTimeOrigin(), 0.003);
    a.RemoveData(3, 0);
    EXPECT_DOUBLE_EQ(a.GetTimeOrigin(), 0.003);
    CKCIArrayTD noRate;
    noRate.PrependZeroData(2);
    EXPECT_EQ(noRate.GetTimeOrigin(), 0.0);
}

// Unlike the float array, this Set also copies the scale.
TEST(CKCIArrayTD, SetCopiesEveryField) {
    const std::vector<CKIComplex> v = Ramp(4);
    CKCIArrayTD src;
    src.Set(v.data(), 4);
    src.SetSampleRate(1e6);
    src.SetTimeOrigin(-1.0);
    src.SetCenterFrequency(2e9);
    src.SetBandwidth(5e5);
    src.SetScale(0.25f);
    src.SetComplexFlag(false);
    CKCIArrayTD dst;
    dst.Set(&src);
    EXPECT_EQ(Is(dst), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(dst.GetSampleRate(), 1e6);
    EXPECT_EQ(dst.GetTimeOrigin(), -1.0);
    EXPECT_EQ(dst.GetCenterFrequency(), 2e9);
    EXPECT_EQ(dst.GetBandwidth(), 5e5);
    EXPECT_EQ(dst.GetScale(), 0.25f);
    EXPECT_FALSE(dst.GetComplexFlag());
}

// The qualified CKCIArray::Set calls reach the base overload directly. Setting from an array with
// a rate but no pairs fails inside the base Set with a null-pointer message. Skipping all four
// pairs or a negative count fails, and after every error a keeps its pairs and rate.
TEST(CKCIArray, ErrorsNameTheOperationAndKeepThePairs) {
    const std::vector<CKIComplex> v = Ramp(4);
    CKCIArrayTD a;
    a.Set(v.data(), 4);
    a.SetSampleRate(10.0);
    CKCIArrayTD noRate;
    noRate.Set(v.data(), 2);
    CKCIArrayTD empty;
    empty.SetSampleRate(1.0);
    const std::wstring points = L"Invalid number of points.";
    struct Case {
        std::function<void()> call;
        std::wstring message;
        std::string stack;
    } cases[] = {
        {[&] { a.CKCIArray::Set(nullptr, 1); }, L"Null pointer to data.", "CKCIArray::Set\n"},
        {[&] { a.CKCIArray::Set(v.data(), 0); }, L"Invalid number of input points.", "CKCIArray::Set\n"},
        {[&] { a.Set(nullptr); }, L"Null pointer to data.", "CKCIArrayTD::Set\n"},
        {[&] { a.Set(&noRate); }, L"Invalid sample rate.", "CKCIArrayTD::Set\n"},
        {[&] { a.Set(&empty); }, L"Null pointer to data.", "CKCIArray::Set\nCKCIArrayTD::Set\n"},
        {[&] { a.PrependZeroData(0); }, points, "CKCIArray::PrependZeroData\nCKCIArrayTD::PrependZeroData\n"},
        {[&] { a.AppendZeroData(0); }, points, "CKCIArray::AppendZeroData\n"},
        {[&] { a.SkipNumPoints(4); }, points, "CKCIArray::SkipNumPoints\nCKCIArrayTD::SkipNumPoints\n"},
        {[&] { a.SkipNumPoints(-1); }, points, "CKCIArray::SkipNumPoints\nCKCIArrayTD::SkipNumPoints\n"},
        {[&] { a.LimitToNumPoints(0); }, points, "CKCIArray::LimitToNumPoints\n"},
    };
    // ASSERT stops at the first call that does not throw, and each failure is labeled by its
    // expected stack.
    for (const Case& c : cases) {
        CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown) << c.stack;
        EXPECT_EQ(e.code, kErrorNone) << c.stack;
        EXPECT_EQ(e.message, c.message) << c.stack;
        EXPECT_EQ(e.stack, c.stack);
    }
    EXPECT_EQ(Is(a), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(a.GetSampleRate(), 10.0);
}
