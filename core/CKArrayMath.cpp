// Allocation, copies and conversions, fills, elementwise arithmetic, sums and extremes.
#include "core/CKArrayMath.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "core/CKArrayMathChecks.h"
#include "core/CKArrayMathKernels.h"

using ckmath::CheckCount;
using ckmath::CheckInput;
using ckmath::CheckOutput;
using ckmath::Guarded;

namespace {

// Alignment of every buffer smaller than kLargeBuffer, in bytes.
constexpr std::size_t kAlignment = 64;

// Buffers of this size and more (captures, correlations, their transforms) are placed on large-page
// boundaries and advised as large pages: written for the first time, each 4 KB page would cost a fault,
// which makes the first computation of a run several times slower than the next. Only advice: where the
// system ignores it nothing changes.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// 4 × 2 MiB = 8 MiB: a request of 2^21 floats (exactly 8 MiB) gets large-page alignment and
// advice, one float fewer gets kAlignment.
constexpr std::size_t kLargeBuffer = 4 * kLargePage;
// Buffers of this size and more have their pages made in one call rather than one fault per page at
// the first write: on a virtual machine a fault costs about ten times as much (11 against 1 us per 4 KB
// page, measured). Every buffer is written whole soon after it is taken, so this adds no memory.
constexpr std::size_t kPopulatedBuffer = std::size_t{64} << 10;
// Used only to round the populated range in to whole small pages; the large-page advice rounds by
// kLargePage instead.
constexpr std::size_t kPage = 4096;

// Every CKArrayMath allocator comes here: n below 1 raises kErrorAllocation under the caller's
// name, as does a refusal from posix_memalign. The count of -1 that CountOrInvalid gives for a
// count beyond INT_MAX arrives here and is reported the same way. Memory taken here must go back
// through CKArrayMath::Free.
template <typename T>
T* AllocAligned(int n, const char* name) {
    void* p = nullptr;
    // A negative n is clamped before the conversion, so it cannot turn into a huge unsigned size;
    // the n < 1 test below rejects it anyway.
    const std::size_t bytes = static_cast<std::size_t>(n > 0 ? n : 0) * sizeof(T);
    const std::size_t alignment = bytes >= kLargeBuffer ? kLargePage : kAlignment;
    // n < 1 is tested first, so posix_memalign is never asked for zero bytes.
    if (n < 1 || posix_memalign(&p, alignment, bytes) != 0 || !p) {
        throw new CKError(kErrorAllocation, name);
    }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The length is rounded down to whole 2 MiB pages; because p itself is 2 MiB-aligned here, the
    // advised range starts at p and holds only complete large pages. Its result is ignored: the
    // advice may be refused.
    if (bytes >= kLargeBuffer)
        madvise(p, bytes & ~(kLargePage - 1), MADV_HUGEPAGE);
#endif
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Only the whole pages inside the buffer; a system without the call refuses it and nothing changes.
    if (bytes >= kPopulatedBuffer) {
        // begin rounds p up to the next 4096 boundary and end rounds p + bytes down. For p =
        // 0x1040 and bytes = 0x10000, begin is 0x2000 and end 0x11000: 15 whole pages are
        // populated and the partial pages at both ends are left to fault as usual.
        const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
        const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
        // Guards against an empty or inverted range before the call.
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#endif
    return static_cast<T*>(p);
}

// Every caller reaches this after CheckCount or an explicit n > 0 test, so the conversion is never
// given a negative count.
inline std::size_t Count(int n) {
    return static_cast<std::size_t>(n);
}

// Halves to even in the default rounding mode; out-of-range values saturate, NaN gives 0.
template <typename Int, typename Real>
inline Int RoundSaturate(Real x) {
    // The limits are held in Real. For float, INT32_MAX rounds up to 2^31, so the >= test below
    // catches 2^31 itself and never casts a value the integer cannot hold.
    constexpr Real lo = static_cast<Real>(std::numeric_limits<Int>::min());
    constexpr Real hi = static_cast<Real>(std::numeric_limits<Int>::max());
    if (std::isnan(x))
        return 0;
    // nearbyint follows the current rounding mode: in the default mode 2.5 gives 2 and -3.5 gives
    // -4; 2147483647.6 rounds to 2147483648, which the next test turns into INT32_MAX.
    Real r = std::nearbyint(x);
    if (r <= lo)
        return std::numeric_limits<Int>::min();
    if (r >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

// Scales n values in place; n comes from Count, so it has been checked already.
template <typename T>
void InPlaceScale(T* a, T k, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        a[i] *= k;
}

// a and c may be the same array, as the in-place ArrayScalarMult passes: each element is read
// before its own slot is written.
void ScaleComplex(const CKComplex* a, float k, CKComplex* c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        c[i].re = a[i].re * k;
        c[i].im = a[i].im * k;
    }
}

// Needs n >= 1, since a[0] seeds the search. The comparison is strict, so a tie keeps the first
// index: {3, 7, 7} gives 7 at index 1. A NaN in a[0] stays the result, because every comparison
// with it is false; a NaN later in the array is skipped.
template <typename T>
T FindExtreme(const T* a, int n, int* index, bool wantMax) {
    T best = a[0];
    int at = 0;
    for (int i = 1; i < n; ++i) {
        if (wantMax ? a[i] > best : a[i] < best) {
            best = a[i];
            at = i;
        }
    }
    // The index is optional: a null pointer only skips reporting it.
    if (index)
        *index = at;
    return best;
}

}  // namespace

// Thin wrappers that differ only in element type and in the name that an allocation failure
// reports.
int32_t* CKArrayMath::AllocInt(int n) {
    return AllocAligned<int32_t>(n, "CKArrayMath::AllocInt");
}
float* CKArrayMath::AllocFloat(int n) {
    return AllocAligned<float>(n, "CKArrayMath::AllocFloat");
}
double* CKArrayMath::AllocDouble(int n) {
    return AllocAligned<double>(n, "CKArrayMath::AllocDouble");
}
CKComplex* CKArrayMath::AllocComplex(int n) {
    return AllocAligned<CKComplex>(n, "CKArrayMath::AllocComplex");
}
int16_t* CKArrayMath::AllocShortInt(int n) {
    return AllocAligned<int16_t>(n, "CKArrayMath::AllocShortInt");
}
CKIComplex* CKArrayMath::AllocIComplex(int n) {
    return AllocAligned<CKIComplex>(n, "CKArrayMath::AllocIComplex");
}

// std::free matches posix_memalign and does nothing for a null buffer, so an array that never
// allocated can be released.
void CKArrayMath::Free(void* buffer) {
    std::free(buffer);
}

// Accumulates b into a element by element; the two may overlap only as the same array.
void CKArrayMath::ArrayAdd(float* a, const float* b, int n) {
    Guarded("CKArrayMath::ArrayAdd", [&] {
        CheckInput(a && b);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            a[i] += b[i];
    });
}

// c may be a or b itself, because each element is read and written at the same index.
void CKArrayMath::ArrayAdd(const float* a, const float* b, float* c, int n) {
    Guarded("CKArrayMath::ArrayAdd", [&] {
        CheckInput(a && b && c);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            c[i] = a[i] + b[i];
    });
}

void CKArrayMath::ArrayMult(float* a, const float* b, int n) {
    Guarded("CKArrayMath::ArrayMult", [&] {
        CheckInput(a && b);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            a[i] *= b[i];
    });
}

void CKArrayMath::ArrayMult(CKComplex* a, const CKComplex* b, int n) {
    Guarded("CKArrayMath::ArrayMult", [&] {
        CheckInput(a && b);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            a[i] = a[i] * b[i];
    });
}

void CKArrayMath::ArrayMult(const CKComplex* a, const CKComplex* b, CKComplex* c, int n) {
    Guarded("CKArrayMath::ArrayMult", [&] {
        CheckInput(a && b && c);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            c[i] = a[i] * b[i];
    });
}

// Multiplies each complex value by the real value at the same index; c is checked as an output,
// apart from the inputs.
void CKArrayMath::ArrayMult(const CKComplex* a, const float* b, CKComplex* c, int n) {
    Guarded("CKArrayMath::ArrayMult", [&] {
        CheckInput(a && b);
        CheckOutput(c);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i) {
            c[i].re = a[i].re * b[i];
            c[i].im = a[i].im * b[i];
        }
    });
}

void CKArrayMath::ArrayScalarAdd(float* a, float k, int n) {
    Guarded("CKArrayMath::ArrayScalarAdd", [&] {
        CheckInput(a);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            a[i] += k;
    });
}

void CKArrayMath::ArrayScalarAdd(double* a, double k, int n) {
    Guarded("CKArrayMath::ArrayScalarAdd", [&] {
        CheckInput(a);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            a[i] += k;
    });
}

void CKArrayMath::ArrayScalarMult(float* a, float k, int n) {
    Guarded("CKArrayMath::ArrayScalarMult", [&] {
        CheckInput(a);
        CheckCount(n);
        InPlaceScale(a, k, Count(n));
    });
}

void CKArrayMath::ArrayScalarMult(const float* a, float k, float* c, int n) {
    Guarded("CKArrayMath::ArrayScalarMult", [&] {
        CheckInput(a && c);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            c[i] = a[i] * k;
    });
}

void CKArrayMath::ArrayScalarMult(double* a, double k, int n) {
    Guarded("CKArrayMath::ArrayScalarMult", [&] {
        CheckInput(a);
        CheckCount(n);
        InPlaceScale(a, k, Count(n));
    });
}

void CKArrayMath::ArrayScalarMult(CKComplex* a, float k, int n) {
    Guarded("CKArrayMath::ArrayScalarMult", [&] {
        CheckInput(a);
        CheckCount(n);
        ScaleComplex(a, k, a, Count(n));
    });
}

void CKArrayMath::ArrayScalarMult(const CKComplex* a, float k, CKComplex* c, int n) {
    Guarded("CKArrayMath::ArrayScalarMult", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        ScaleComplex(a, k, c, Count(n));
    });
}

// memmove, so src and dst may overlap. A count of zero or below copies nothing and raises no
// error, since there is no CheckCount here.
void CKArrayMath::CopyArray(const float* src, float* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(src && dst);
        if (n > 0)
            std::memmove(dst, src, Count(n) * sizeof(float));
    });
}

void CKArrayMath::CopyArray(const double* src, double* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(src && dst);
        if (n > 0)
            std::memmove(dst, src, Count(n) * sizeof(double));
    });
}

void CKArrayMath::CopyArray(const CKComplex* src, CKComplex* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(src && dst);
        if (n > 0)
            std::memmove(static_cast<void*>(dst), src, Count(n) * sizeof(CKComplex));
    });
}

void CKArrayMath::CopyArray(const CKIComplex* src, CKIComplex* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(src && dst);
        if (n > 0)
            std::memmove(dst, src, Count(n) * sizeof(CKIComplex));
    });
}

// Widens each float to double; a count of zero or below leaves the loop without a pass.
void CKArrayMath::CopyArray(const float* src, double* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(src && dst);
        for (int i = 0; i < n; ++i)
            dst[i] = src[i];
    });
}

// Each real value becomes a complex value with a zero imaginary part.
void CKArrayMath::CopyArray(const float* re, CKComplex* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(re && dst);
        for (int i = 0; i < n; ++i)
            dst[i] = CKComplex(re[i], 0.0f);
    });
}

void CKArrayMath::CopyArray(const float* re, const float* im, CKComplex* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(re && im && dst);
        for (int i = 0; i < n; ++i)
            dst[i] = CKComplex(re[i], im[i]);
    });
}

void CKArrayMath::CopyArray(const int16_t* src, float* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(src && dst);
        if (n > 0)
            ckmath::ShortToFloat(src, dst, Count(n));
    });
}

void CKArrayMath::CopyArray(const float* src, int16_t* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(src && dst);
        if (n > 0)
            ckmath::FloatToShort(src, dst, Count(n));
    });
}

// Each double is rounded and clamped by RoundSaturate: 1e10 gives INT32_MAX and NaN gives 0.
void CKArrayMath::CopyArray(const double* src, int32_t* dst, int n) {
    Guarded("CKArrayMath::CopyArray", [&] {
        CheckInput(src && dst);
        for (int i = 0; i < n; ++i)
            dst[i] = RoundSaturate<int32_t>(src[i]);
    });
}

void CKArrayMath::ValueFill(float v, float* a, int n) {
    Guarded("CKArrayMath::ValueFill", [&] {
        CheckInput(a);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            a[i] = v;
    });
}

// All-zero bits are 0.0f in IEEE format, so memset gives real zeros.
void CKArrayMath::ZeroFill(float* a, int n) {
    Guarded("CKArrayMath::ZeroFill", [&] {
        CheckInput(a);
        if (n > 0)
            std::memset(a, 0, Count(n) * sizeof(float));
    });
}

void CKArrayMath::ZeroFill(double* a, int n) {
    Guarded("CKArrayMath::ZeroFill", [&] {
        CheckInput(a);
        for (int i = 0; i < n; ++i)
            a[i] = 0.0;
    });
}

void CKArrayMath::ZeroFill(CKComplex* a, int n) {
    Guarded("CKArrayMath::ZeroFill", [&] {
        CheckInput(a);
        if (n > 0)
            std::memset(static_cast<void*>(a), 0, Count(n) * sizeof(CKComplex));
    });
}

void CKArrayMath::ZeroFill(CKIComplex* a, int n) {
    Guarded("CKArrayMath::ZeroFill", [&] {
        CheckInput(a);
        if (n > 0)
            std::memset(a, 0, Count(n) * sizeof(CKIComplex));
    });
}

// The range is inclusive at both ends: first = 2, last = 4 clears three elements, and last < first
// clears none.
void CKArrayMath::ZeroFill(CKComplex* a, int first, int last) {
    Guarded("CKArrayMath::ZeroFill", [&] {
        CheckInput(a);
        if (last < first)
            return;
        // The caller owns the bounds: there is no count to check them against.
        assert(first >= 0);
        for (int i = first; i <= last; ++i)
            a[i] = CKComplex();
    });
}

void CKArrayMath::Abs(const float* a, float* c, int n) {
    Guarded("CKArrayMath::Abs", [&] {
        CheckInput(a);
        CheckOutput(c);
        CheckCount(n);
        for (std::size_t i = 0; i < Count(n); ++i)
            c[i] = std::fabs(a[i]);
    });
}

// The running sum is kept in double and narrowed to float once at the end. In a float sum, adding
// 1 to 16777216 would be lost; in double it is kept.
float CKArrayMath::Sum(const float* a, int n) {
    return Guarded("CKArrayMath::Sum", [&] {
        CheckInput(a);
        CheckCount(n);
        double s = 0.0;
        for (std::size_t i = 0; i < Count(n); ++i)
            s += a[i];
        return static_cast<float>(s);
    });
}

// Both parts are accumulated in double, as in the real Sum, and narrowed only when the result is
// formed.
CKComplex CKArrayMath::Sum(const CKComplex* a, int n) {
    return Guarded("CKArrayMath::Sum", [&] {
        CheckInput(a);
        CheckCount(n);
        double re = 0.0;
        double im = 0.0;
        for (std::size_t i = 0; i < Count(n); ++i) {
            re += a[i].re;
            im += a[i].im;
        }
        return CKComplex(re, im);
    });
}

float CKArrayMath::FindMax(const float* a, int n, int* index) {
    return Guarded("CKArrayMath::FindMax", [&] {
        CheckInput(a);
        CheckCount(n);
        return FindExtreme(a, n, index, true);
    });
}

double CKArrayMath::FindMax(const double* a, int n) {
    return Guarded("CKArrayMath::FindMax", [&] {
        CheckInput(a);
        CheckCount(n);
        return FindExtreme(a, n, nullptr, true);
    });
}

float CKArrayMath::FindMin(const float* a, int n, int* index) {
    return Guarded("CKArrayMath::FindMin", [&] {
        CheckInput(a);
        CheckCount(n);
        return FindExtreme(a, n, index, false);
    });
}

double CKArrayMath::FindMin(const double* a, int n) {
    return Guarded("CKArrayMath::FindMin", [&] {
        CheckInput(a);
        CheckCount(n);
        return FindExtreme(a, n, nullptr, false);
    });
}

// One pass gives both extremes, and either output pointer may be null. A NaN after a[0] never
// replaces lo or hi, because its comparisons are false.
void CKArrayMath::FindMinMax(const float* a, int n, float* min, float* max) {
    Guarded("CKArrayMath::FindMinMax", [&] {
        CheckInput(a);
        CheckCount(n);
        float lo = a[0];
        float hi = a[0];
        for (std::size_t i = 1; i < Count(n); ++i) {
            lo = a[i] < lo ? a[i] : lo;
            hi = a[i] > hi ? a[i] : hi;
        }
        if (min)
            *min = lo;
        if (max)
            *max = hi;
    });
}

// The magnitude is the square root of re² + im², computed in float. A strictly larger magnitude is
// needed to move the index, so ties keep the first position.
float CKArrayMath::FindMaxMag(const CKComplex* a, int n, int* index) {
    return Guarded("CKArrayMath::FindMaxMag", [&] {
        CheckInput(a);
        CheckCount(n);
        float best = std::sqrt(a[0].re * a[0].re + a[0].im * a[0].im);
        int at = 0;
        for (int i = 1; i < n; ++i) {
            float m = std::sqrt(a[i].re * a[i].re + a[i].im * a[i].im);
            if (m > best) {
                best = m;
                at = i;
            }
        }
        if (index)
            *index = at;
        return best;
    });
}

float CKArrayMath::FindMaxAbs(const float* a, int n) {
    return Guarded("CKArrayMath::FindMaxAbs", [&] {
        CheckInput(a);
        CheckCount(n);
        float best = std::fabs(a[0]);
        for (std::size_t i = 1; i < Count(n); ++i) {
            float v = std::fabs(a[i]);
            best = v > best ? v : best;
        }
        return best;
    });
}

// The outputs are zeroed before the checks run, so every output pointer given starts at 0 even
// when a check rejects the call. rms is the square root of the mean power and peak the square root
// of the largest power. For {(3,4), (0,0)} the powers are 25 and 0, so rms = sqrt(12.5) ≈ 3.54 and
// peak = 5.
void CKArrayMath::CalcRMSPeakAndAverage(const CKComplex* a, int n, float* peak, float* rms) {
    Guarded("CKArrayMath::CalcRMSPeakAndAverage", [&] {
        if (peak)
            *peak = 0.0f;
        if (rms)
            *rms = 0.0f;
        CheckInput(a);
        CheckCount(n);
        double sum = 0.0;
        float largest = 0.0f;
        for (std::size_t i = 0; i < Count(n); ++i) {
            float p = a[i].re * a[i].re + a[i].im * a[i].im;
            sum += p;
            largest = p > largest ? p : largest;
        }
        // An all-zero input leaves both results at the 0 set above, without a square root.
        if (rms && sum > 0.0)
            *rms = static_cast<float>(std::sqrt(sum / n));
        if (peak && largest > 0.0f)
            *peak = static_cast<float>(std::sqrt(static_cast<double>(largest)));
    });
}
