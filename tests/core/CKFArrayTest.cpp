/*
 * Tests the float array CKFArray, its time-, length- and frequency-axis variants TD, LD and FD,
 * and the double array CKDArray. The tests cover empty defaults, resizing into 64-byte-aligned
 * buffers, Set from an array's own buffer, error messages and nested call stacks that leave values
 * unchanged, the axis values each variant keeps, and CKDArray's scrolling history. Failures are
 * captured through CatchError from the shared support header.
 */
#include "core/CKFArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/CKDArray.h"
#include "core/CKFArrayFD.h"
#include "core/CKFArrayLD.h"
#include "core/CKFArrayTD.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// True when the address is a multiple of 64 bytes.
bool Aligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
}

// Copies the points into a vector, and gives an empty vector when there are none, so a null
// GetData is never offset.
template <typename Array>
auto Values(const Array& a) {
    using T = std::remove_const_t<std::remove_pointer_t<decltype(a.GetData())>>;
    return a.GetNumPoints() > 0 ? std::vector<T>(a.GetData(), a.GetData() + a.GetNumPoints())
                                : std::vector<T>();
}

// The resizing operations, which the float and double arrays share.
template <typename Array, typename T>
void CheckResizing() {
    // Each operation runs on a fresh array holding {1, 2, 3, 4}. A limit at or above the count
    // leaves the data unchanged, and skipping 0 points is allowed on a filled array.
    const std::vector<T> base = {1, 2, 3, 4};
    struct Case {
        std::function<void(Array&)> op;
        std::vector<T> expected;
    } cases[] = {
        {[](Array& a) { a.PrependZeroData(2); }, {0, 0, 1, 2, 3, 4}},
        {[](Array& a) { a.AppendZeroData(1); }, {1, 2, 3, 4, 0}},
        {[](Array& a) { a.SkipNumPoints(1); }, {2, 3, 4}},
        {[](Array& a) { a.SkipNumPoints(0); }, {1, 2, 3, 4}},
        {[](Array& a) { a.LimitToNumPoints(2); }, {1, 2}},
        {[](Array& a) { a.LimitToNumPoints(4); }, {1, 2, 3, 4}},
        {[](Array& a) { a.LimitToNumPoints(9); }, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Array a;
        a.Set(base.data(), 4);
        c.op(a);
        EXPECT_EQ(Values(a), c.expected);
        EXPECT_TRUE(Aligned(a.GetData()));
    }
}

}  // namespace

// Every count, rate, origin, delta, frequency and write index starts at zero, and the data pointer
// starts null.
TEST(CKFArray, NewArraysAreEmpty) {
    CKFArray f;
    CKFArrayTD td;
    CKFArrayLD ld;
    CKFArrayFD fd;
    CKDArray d;
    EXPECT_EQ(f.GetNumPoints(), 0);
    EXPECT_EQ(f.GetData(), nullptr);
    EXPECT_EQ(td.GetSampleRate(), 0.0);
    EXPECT_EQ(td.GetTimeOrigin(), 0.0);
    EXPECT_EQ(ld.GetDelta(), 0.0f);
    EXPECT_EQ(ld.GetTimeValue(), 0.0);
    EXPECT_EQ(fd.GetStartFreq(), 0.0);
    EXPECT_EQ(fd.GetNoiseBandwidth(), 0.0);
    EXPECT_EQ(d.GetNumPoints(), 0);
    EXPECT_EQ(d.GetWriteIndex(), 0);
}

TEST(CKFArray, ResizingKeepsValuesInNewBuffers) {
    CheckResizing<CKFArray, float>();
    CheckResizing<CKDArray, double>();
}

// Create at the current size keeps the same buffer and zeroes it. SetSize changes the count, and
// SetSize(0) releases the data, leaving it null.
TEST(CKFArray, CreateZeroesAndReusesTheBuffer) {
    CKFArray a;
    const float v[3] = {1, 2, 3};
    a.Set(v, 3);
    const float* before = a.GetData();
    a.Create(3);
    EXPECT_EQ(a.GetData(), before);
    EXPECT_EQ(Values(a), std::vector<float>(3, 0.0f));
    a.Create(5);
    EXPECT_EQ(Values(a), std::vector<float>(5, 0.0f));
    a.SetSize(2);
    EXPECT_EQ(a.GetNumPoints(), 2);
    a.SetSize(0);
    EXPECT_EQ(a.GetData(), nullptr);
}

// Set accepts a source inside the array's own buffer, as does td.Set(&td, ...), which keeps the
// values and takes the new rate and origin.
TEST(CKFArray, SetFromItsOwnBuffer) {
    const float v[5] = {1, 2, 3, 4, 5};
    CKFArray a;
    a.Set(v, 5);
    a.Set(a.GetData() + 2, 3);
    EXPECT_EQ(Values(a), (std::vector<float>{3, 4, 5}));
    a.Set(a.GetData() + 1, 2);  // a shorter run of the same buffer
    EXPECT_EQ(Values(a), (std::vector<float>{4, 5}));

    CKFArrayTD td;
    td.Set(v, 5, 100.0, 1.0);
    td.Set(&td, 200.0, 2.0);
    EXPECT_EQ(Values(td), (std::vector<float>(v, v + 5)));
    EXPECT_EQ(td.GetSampleRate(), 200.0);
    EXPECT_EQ(td.GetTimeOrigin(), 2.0);

    CKFArrayLD ld;
    ld.Set(v, 5, 0.5f, 10.0f);
    ld.Set(&ld);
    EXPECT_EQ(Values(ld), (std::vector<float>(v, v + 5)));

    CKDArray d;
    const double dv[4] = {1, 2, 3, 4};
    d.Set(dv, 4);
    d.Set(d.GetData() + 1, 3);
    EXPECT_EQ(Values(d), (std::vector<double>{2, 3, 4}));
}

// Every failing call throws code kErrorNone with a fixed message and a stack listing the failing
// method first, then its callers. Some limits show only here: skipping 0 points on an empty array
// fails, and so does MakeCopyOfLength on an empty length array, inside Create.
TEST(CKFArray, ErrorsNameTheOperationAndKeepTheValues) {
    const float v[4] = {1, 2, 3, 4};
    const double dv[2] = {1, 2};
    CKFArray full;
    full.Set(v, 4);
    CKFArray empty;
    CKFArrayTD td;
    td.Set(v, 4, 10.0, 0.0);
    CKFArrayLD ld;
    CKFArrayFD fd;
    CKDArray d;
    CKDArray fullD;
    fullD.Set(dv, 2);
    const std::wstring null = L"Null pointer to data.";
    const std::wstring input = L"Invalid number of input points.";
    const std::wstring points = L"Invalid number of points.";
    const std::wstring rate = L"Invalid sample rate.";
    struct Case {
        std::function<void()> call;
        std::wstring message;
        std::string stack;
    } cases[] = {
        {[&] { empty.Set(nullptr, 1); }, null, "CKFArray::Set\n"},
        {[&] { empty.Set(v, 0); }, input, "CKFArray::Set\n"},
        {[&] { empty.Create(0); }, input, "CKFArray::Create\n"},
        {[&] { empty.SetSize(-1); }, input, "CKFArray::SetSize\n"},
        {[&] { full.PrependZeroData(0); }, points, "CKFArray::PrependZeroData\n"},
        {[&] { empty.PrependZeroData(2); }, L"Attempt to prepend zeros to non-existent data.",
         "CKFArray::PrependZeroData\n"},
        {[&] { empty.AppendZeroData(2); }, L"Attempt to append zeros to non-existent data.",
         "CKFArray::AppendZeroData\n"},
        {[&] { full.AppendZeroData(-1); }, points, "CKFArray::AppendZeroData\n"},
        {[&] { full.SkipNumPoints(4); }, points, "CKFArray::SkipNumPoints\n"},
        {[&] { full.SkipNumPoints(-1); }, points, "CKFArray::SkipNumPoints\n"},
        {[&] { empty.SkipNumPoints(0); }, points, "CKFArray::SkipNumPoints\n"},
        {[&] { full.LimitToNumPoints(0); }, points, "CKFArray::LimitToNumPoints\n"},
        {[&] { delete empty.MakeCopy(); }, null, "CKFArray::Set\nCKFArray::MakeCopy\n"},
        {[&] { td.Set(v, 4, 0.0, 0.0); }, rate, "CKFArrayTD::Set\n"},
        {[&] { td.Set(v, 4, std::nan(""), 0.0); }, rate, "CKFArrayTD::Set\n"},
        {[&] { td.Set(nullptr, 4, 0.0, 0.0); }, null, "CKFArrayTD::Set\n"},
        {[&] { td.Set(v, 0, 0.0, 0.0); }, input, "CKFArrayTD::Set\n"},
        {[&] { td.Set(static_cast<const CKFArray*>(nullptr), 1.0, 0.0); }, null, "CKFArrayTD::Set\n"},
        {[&] { td.Set(&full, -1.0, 0.0); }, rate, "CKFArrayTD::Set\n"},
        {[&] { td.Set(&empty, 1.0, 0.0); }, null, "CKFArray::Set\nCKFArrayTD::Set\n"},
        {[&] { td.PrependZeroData(0); }, points, "CKFArray::PrependZeroData\nCKFArrayTD::PrependZeroData\n"},
        {[&] { td.SkipNumPoints(4); }, points, "CKFArray::SkipNumPoints\nCKFArrayTD::SkipNumPoints\n"},
        {[&] { ld.Set(v, 4, 0.0f, 0.0f); }, rate, "CKFArrayLD::Set\n"},
        {[&] { ld.Set(nullptr); }, null, "CKFArrayLD::Set\n"},
        {[&] { ld.Set(&ld); }, null, "CKFArrayLD::Set\n"},
        {[&] { delete ld.MakeCopyOfLength(); }, input, "CKFArray::Create\nCKFArrayLD::MakeCopyOfLength\n"},
        {[&] { fd.Set(v, 0, 0.0, 1.0); }, input, "CKFArrayFD::Set\n"},
        {[&] { fd.Set(nullptr); }, null, "CKFArrayFD::Set\n"},
        {[&] { d.Set(nullptr, 1); }, null, "CKDArray::Set\n"},
        {[&] { d.SetSize(-1); }, input, "CKDArray::SetSize\n"},
        {[&] { d.GetValue(0); }, null, "CKDArray::GetValue\n"},
        {[&] { fullD.GetValue(2); }, L"Invalid index.", "CKDArray::GetValue\n"},
        {[&] { fullD.GetValue(-1); }, L"Invalid index.", "CKDArray::GetValue\n"},
        {[&] { d.AddValueForward(1.0); }, null, "CKDArray::AddValueForward\n"},
        {[&] { d.PrependZeroData(1); }, L"Attempt to prepend zeros to non-existent data.",
         "CKDArray::PrependZeroData\n"},
        {[&] { fullD.LimitToNumPoints(0); }, points, "CKDArray::LimitToNumPoints\n"},
    };
    // CaughtError records whether an error was thrown, with its code, message and stack.
    for (const Case& c : cases) {
        CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown) << c.stack;
        EXPECT_EQ(e.code, kErrorNone) << c.stack;
        EXPECT_EQ(e.message, c.message) << c.stack;
        EXPECT_EQ(e.stack, c.stack);
    }
    // The failed calls left the filled arrays' values intact.
    EXPECT_EQ(Values(full), (std::vector<float>(v, v + 4)));
    EXPECT_EQ(Values(td), (std::vector<float>(v, v + 4)));
    EXPECT_EQ(Values(fullD), (std::vector<double>(dv, dv + 2)));

    // A spectrum with no values has no frequencies to allocate.
    CaughtError e = CatchError([&] { delete fd.MakeCopyOfFreq(); });
    // MakeCopyOfFreq on an empty spectrum fails inside AllocDouble with the allocation code.
    EXPECT_EQ(e.code, kErrorAllocation);
    EXPECT_EQ(e.stack, "CKArrayMath::AllocDouble\nCKFArrayFD::MakeCopyOfFreq\n");
}

// At 100 Hz, skipping 2 points moves the origin from 1.0 to 1.02, and prepending 5 moves it back
// by 0.05 to 0.97. Appending or limiting leaves the origin alone.
TEST(CKFArrayTD, SkippingAndPrependingMoveTheTimeOrigin) {
    std::vector<float> v(10, 1.0f);
    CKFArrayTD a;
    a.Set(v.data(), 10, 100.0, 1.0);
    a.SkipNumPoints(2);
    EXPECT_EQ(a.GetNumPoints(), 8);
    EXPECT_NEAR(a.GetTimeOrigin(), 1.02, 1e-12);
    a.PrependZeroData(5);
    EXPECT_NEAR(a.GetTimeOrigin(), 0.97, 1e-12);
    a.AppendZeroData(5);
    a.LimitToNumPoints(3);
    EXPECT_NEAR(a.GetTimeOrigin(), 0.97, 1e-12);

    // Sized through the base class there is no rate: the origin stays put.
    CKFArrayTD noRate;
    // With rate 0, Create gives 4 points, prepending 2 gives 6 and skipping 1 gives 5, while the
    // origin stays at 0.
    noRate.Create(4);
    noRate.PrependZeroData(2);
    noRate.SkipNumPoints(1);
    EXPECT_EQ(noRate.GetTimeOrigin(), 0.0);
    EXPECT_EQ(noRate.GetNumPoints(), 5);

    // Through a base-class reference the overrides still apply.
    CKFArray& base = a;
    // Skips one 0.01 s step through the base reference, so the origin goes from 0.97 to 0.98.
    base.SkipNumPoints(1);
    EXPECT_NEAR(a.GetTimeOrigin(), 0.98, 1e-12);
}

// MakeCopy carries values, delta and start but leaves the time value at 0, and Set(&a) keeps the
// target's own time value. The length axis is start + i * delta: -1, -0.5, 0.
TEST(CKFArrayLD, LengthAxisAndCopies) {
    const float v[3] = {5, 6, 7};
    CKFArrayLD a;
    a.Set(v, 3, 0.5f, -1.0f);
    a.SetTimeValue(12.5);
    std::unique_ptr<CKFArrayLD> copy(a.MakeCopy());
    EXPECT_EQ(Values(*copy), (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(copy->GetDelta(), 0.5f);
    EXPECT_EQ(copy->GetStart(), -1.0f);
    EXPECT_EQ(copy->GetTimeValue(), 0.0);  // the measurement time is not carried
    CKFArrayLD b;
    b.SetTimeValue(3.0);
    b.Set(&a);
    EXPECT_EQ(b.GetTimeValue(), 3.0);
    std::unique_ptr<CKFArray> length(a.MakeCopyOfLength());
    EXPECT_EQ(Values(*length), (std::vector<float>{-1.0f, -0.5f, 0.0f}));
    a.SetDelta(2.0f);
    a.SetStart(1.0f);
    EXPECT_EQ(a.GetDelta(), 2.0f);
    EXPECT_EQ(a.GetStart(), 1.0f);
}

// The stop frequency is start + (n - 1) * step, so 1000 + 4 * 10 = 1040. Bandwidths set before Set
// survive it, and Set(&a) copies both of them along with the axis.
TEST(CKFArrayFD, FrequencyAxis) {
    const float v[5] = {1, 2, 3, 4, 5};
    CKFArrayFD a;
    a.SetResolutionBandwidth(30.0);
    a.SetNoiseBandwidth(31.0);
    a.Set(v, 5, 1000.0, 10.0);
    EXPECT_EQ(a.GetStopFreq(), 1040.0);
    EXPECT_EQ(a.GetResolutionBandwidth(), 30.0);
    std::unique_ptr<CKDArray> freq(a.MakeCopyOfFreq());
    EXPECT_EQ(Values(*freq), (std::vector<double>{1000, 1010, 1020, 1030, 1040}));
    CKFArrayFD b;
    b.Set(&a);
    EXPECT_EQ(Values(b), (std::vector<float>(v, v + 5)));
    EXPECT_EQ(b.GetStartFreq(), 1000.0);
    EXPECT_EQ(b.GetStopFreq(), 1040.0);
    EXPECT_EQ(b.GetFreqStep(), 10.0);
    EXPECT_EQ(b.GetNoiseBandwidth(), 31.0);
    EXPECT_EQ(b.GetResolutionBandwidth(), 30.0);
}

// AddValueForward fills from index 0 until the array is full, then shifts left and writes at the
// end. Writing 1 to 5 into 3 slots leaves {3, 4, 5} with the write index held at 3.
TEST(CKDArray, HistoryScrollsOnceFull) {
    CKDArray h;
    h.SetSize(3);
    h.ZeroFill();
    for (double x : {1.0, 2.0, 3.0, 4.0, 5.0})
        h.AddValueForward(x);
    EXPECT_EQ(Values(h), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(h.GetWriteIndex(), 3);
    EXPECT_EQ(h.GetValue(2), 5.0);
    // A restart writes from index 0 again; a negative position counts as 0.
    h.SetWriteIndex(-4);
    h.AddValueForward(9.0);
    EXPECT_EQ(Values(h), (std::vector<double>{9, 4, 5}));
    const double fresh[3] = {7, 8, 9};
    h.Set(fresh, 3);
    EXPECT_EQ(h.GetWriteIndex(), 1);
    // ZeroFill zeroes the values and keeps the size.
    h.ZeroFill();
    EXPECT_EQ(Values(h), std::vector<double>(3, 0.0));
}
