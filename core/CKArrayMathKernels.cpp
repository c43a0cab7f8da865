// Vector forms use the C library's vector logarithm (glibc's libmvec, about 1 ulp from the scalar logf)
// where the build found it, SSE2 for the conversions, and AVX2 or AVX-512 where the processor has it.
#include "core/CKArrayMathKernels.h"

#include <cmath>
#include <limits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define CKMATH_X86 1
#endif

namespace ckmath {

namespace {

template <typename Value>
bool PlainLoop(Value value, float* c, std::size_t n, const LogSteps& st) {
    bool negative = false;
    for (std::size_t i = 0; i < n; ++i) {
        const float s = value(i) + st.offset;
        negative |= s < 0.0f;
        float r = std::log(s) * st.scale1;
        if (st.useScale2)
            r *= st.scale2;
        if (st.useAdd)
            r += st.add;
        c[i] = r;
    }
    return negative;
}

#if defined(CKMATH_X86) && defined(VEXO_HAVE_MVEC)
// The wider forms are declared with the processor features they are built for, as their vector
// arguments are passed in registers only those features have (clang refuses the call otherwise).
extern "C" __m128 _ZGVbN4v_logf(__m128);
extern "C" __attribute__((target("avx2"))) __m256 _ZGVdN8v_logf(__m256);

// Points per vector loop; the rest go to the plain loop.
template <int W>
std::size_t VectorCount(std::size_t n) {
    return n - n % W;
}

bool LogPassSse(const void* in, LogOf of, float* c, std::size_t n, const LogSteps& st) {
    const float* f = static_cast<const float*>(in);
    const __m128 offset = _mm_set1_ps(st.offset);
    const __m128 scale1 = _mm_set1_ps(st.scale1);
    const __m128 scale2 = _mm_set1_ps(st.scale2);
    const __m128 add = _mm_set1_ps(st.add);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 zero = _mm_setzero_ps();
    __m128 negative = zero;
    for (std::size_t i = 0; i < n; i += 4) {
        __m128 v;
        if (of == LogOf::kMagnitude) {
            const __m128 z0 = _mm_loadu_ps(f + 2 * i);
            const __m128 z1 = _mm_loadu_ps(f + 2 * i + 4);
            const __m128 re = _mm_shuffle_ps(z0, z1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 im = _mm_shuffle_ps(z0, z1, _MM_SHUFFLE(3, 1, 3, 1));
            v = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im)));
        } else {
            v = _mm_loadu_ps(f + i);
            if (of == LogOf::kAbs)
                v = _mm_and_ps(v, absMask);
        }
        const __m128 s = _mm_add_ps(v, offset);
        negative = _mm_or_ps(negative, _mm_cmplt_ps(s, zero));
        __m128 r = _mm_mul_ps(_ZGVbN4v_logf(s), scale1);
        if (st.useScale2)
            r = _mm_mul_ps(r, scale2);
        if (st.useAdd)
            r = _mm_add_ps(r, add);
        _mm_storeu_ps(c + i, r);
    }
    return _mm_movemask_ps(negative) != 0;
}

// No "fma" in the target: a fused multiply-add would round differently from the plain loop.
__attribute__((target("avx2"))) bool LogPassAvx2(const void* in, LogOf of, float* c, std::size_t n,
                                                 const LogSteps& st) {
    const float* f = static_cast<const float*>(in);
    const __m256 offset = _mm256_set1_ps(st.offset);
    const __m256 scale1 = _mm256_set1_ps(st.scale1);
    const __m256 scale2 = _mm256_set1_ps(st.scale2);
    const __m256 add = _mm256_set1_ps(st.add);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 zero = _mm256_setzero_ps();
    __m256 negative = zero;
    for (std::size_t i = 0; i < n; i += 8) {
        __m256 v;
        if (of == LogOf::kMagnitude) {
            const __m256 z0 = _mm256_loadu_ps(f + 2 * i);
            const __m256 z1 = _mm256_loadu_ps(f + 2 * i + 8);
            // Within each half: re0 re1 re4 re5 | re2 re3 re6 re7; the permute restores the order.
            const __m256 re = _mm256_shuffle_ps(z0, z1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m256 im = _mm256_shuffle_ps(z0, z1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m256 m = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(re, re), _mm256_mul_ps(im, im)));
            v = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(m), _MM_SHUFFLE(3, 1, 2, 0)));
        } else {
            v = _mm256_loadu_ps(f + i);
            if (of == LogOf::kAbs)
                v = _mm256_and_ps(v, absMask);
        }
        const __m256 s = _mm256_add_ps(v, offset);
        negative = _mm256_or_ps(negative, _mm256_cmp_ps(s, zero, _CMP_LT_OQ));
        __m256 r = _mm256_mul_ps(_ZGVdN8v_logf(s), scale1);
        if (st.useScale2)
            r = _mm256_mul_ps(r, scale2);
        if (st.useAdd)
            r = _mm256_add_ps(r, add);
        _mm256_storeu_ps(c + i, r);
    }
    return _mm256_movemask_ps(negative) != 0;
}

extern "C" __attribute__((target("avx512f"))) __m512 _ZGVeN16v_logf(__m512);

// Multiply and add in their rounding-mode forms, which GCC does not fuse into a multiply-add (that would
// round differently from the plain loop); zero-masked, like the square root below, as GCC 12 takes the
// unmasked forms' undefined source for a read.
__attribute__((target("avx512f"))) inline __m512 Mul512(__m512 a, __m512 b) {
    return _mm512_maskz_mul_round_ps(0xffff, a, b, _MM_FROUND_CUR_DIRECTION);
}
__attribute__((target("avx512f"))) inline __m512 Add512(__m512 a, __m512 b) {
    return _mm512_maskz_add_round_ps(0xffff, a, b, _MM_FROUND_CUR_DIRECTION);
}

// Sixteen points a call: the call's cost (every vector register is the caller's to save) is shared by
// twice the points.
__attribute__((target("avx512f"))) bool LogPassAvx512(const void* in, LogOf of, float* c, std::size_t n,
                                                      const LogSteps& st) {
    const float* f = static_cast<const float*>(in);
    const __m512 offset = _mm512_set1_ps(st.offset);
    const __m512 scale1 = _mm512_set1_ps(st.scale1);
    const __m512 scale2 = _mm512_set1_ps(st.scale2);
    const __m512 add = _mm512_set1_ps(st.add);
    const __m512 zero = _mm512_setzero_ps();
    const __m512i evens = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odds = _mm512_set_epi32(31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
    __mmask16 negative = 0;
    for (std::size_t i = 0; i < n; i += 16) {
        __m512 v;
        if (of == LogOf::kMagnitude) {
            const __m512 z0 = _mm512_loadu_ps(f + 2 * i);
            const __m512 z1 = _mm512_loadu_ps(f + 2 * i + 16);
            const __m512 re = _mm512_permutex2var_ps(z0, evens, z1);
            const __m512 im = _mm512_permutex2var_ps(z0, odds, z1);
            v = _mm512_maskz_sqrt_ps(0xffff, Add512(Mul512(re, re), Mul512(im, im)));
        } else {
            v = _mm512_loadu_ps(f + i);
            if (of == LogOf::kAbs)
                v = _mm512_abs_ps(v);
        }
        const __m512 s = Add512(v, offset);
        negative |= _mm512_cmp_ps_mask(s, zero, _CMP_LT_OQ);
        __m512 r = Mul512(_ZGVeN16v_logf(s), scale1);
        if (st.useScale2)
            r = Mul512(r, scale2);
        if (st.useAdd)
            r = Add512(r, add);
        _mm512_storeu_ps(c + i, r);
    }
    return negative != 0;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

bool LogPassPlain(const void* in, LogOf of, float* c, std::size_t n, const LogSteps& steps) {
    if (of == LogOf::kMagnitude) {
        const CKComplex* z = static_cast<const CKComplex*>(in);
        return PlainLoop([z](std::size_t i) { return std::sqrt(z[i].re * z[i].re + z[i].im * z[i].im); }, c,
                         n, steps);
    }
    const float* a = static_cast<const float*>(in);
    if (of == LogOf::kAbs)
        return PlainLoop([a](std::size_t i) { return std::fabs(a[i]); }, c, n, steps);
    return PlainLoop([a](std::size_t i) { return a[i]; }, c, n, steps);
}

bool LogPass(const void* in, LogOf of, float* c, std::size_t n, const LogSteps& steps) {
    std::size_t done = 0;
    bool negative = false;
#if defined(CKMATH_X86) && defined(VEXO_HAVE_MVEC)
    if (HasAvx512()) {
        done = VectorCount<16>(n);
        negative = done > 0 && LogPassAvx512(in, of, c, done, steps);
    } else if (HasAvx2()) {
        done = VectorCount<8>(n);
        negative = done > 0 && LogPassAvx2(in, of, c, done, steps);
    } else {
        done = VectorCount<4>(n);
        negative = done > 0 && LogPassSse(in, of, c, done, steps);
    }
#endif
    if (done == n)
        return negative;
    const std::size_t width = of == LogOf::kMagnitude ? sizeof(CKComplex) : sizeof(float);
    const void* rest = static_cast<const char*>(in) + done * width;
    return LogPassPlain(rest, of, c + done, n - done, steps) || negative;
}

void Magnitudes(const CKComplex* a, float* c, std::size_t n) {
    std::size_t i = 0;
#if defined(CKMATH_X86)
    const float* f = reinterpret_cast<const float*>(a);
    for (; i + 4 <= n; i += 4) {
        const __m128 z0 = _mm_loadu_ps(f + 2 * i);
        const __m128 z1 = _mm_loadu_ps(f + 2 * i + 4);
        const __m128 re = _mm_shuffle_ps(z0, z1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 im = _mm_shuffle_ps(z0, z1, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(c + i, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
    }
#endif
    for (; i < n; ++i)
        c[i] = std::sqrt(a[i].re * a[i].re + a[i].im * a[i].im);
}

void FloatToShortPlain(const float* src, int16_t* dst, std::size_t n) {
    constexpr float lo = std::numeric_limits<int16_t>::min();
    constexpr float hi = std::numeric_limits<int16_t>::max();
    for (std::size_t i = 0; i < n; ++i) {
        const float x = src[i];
        if (std::isnan(x)) {
            dst[i] = 0;
            continue;
        }
        const float r = std::nearbyint(x);
        dst[i] = r <= lo ? std::numeric_limits<int16_t>::min()
                         : (r >= hi ? std::numeric_limits<int16_t>::max() : static_cast<int16_t>(r));
    }
}

void FloatToShort(const float* src, int16_t* dst, std::size_t n) {
    std::size_t i = 0;
#if defined(CKMATH_X86)
    // Clamped first in floating point (NaN made 0), then rounded by the processor's current mode, which
    // is the mode nearbyint uses.
    const __m128 lo = _mm_set1_ps(-32768.0f);
    const __m128 hi = _mm_set1_ps(32767.0f);
    for (; i + 8 <= n; i += 8) {
        __m128 a = _mm_loadu_ps(src + i);
        __m128 b = _mm_loadu_ps(src + i + 4);
        a = _mm_and_ps(a, _mm_cmpord_ps(a, a));
        b = _mm_and_ps(b, _mm_cmpord_ps(b, b));
        a = _mm_min_ps(_mm_max_ps(a, lo), hi);
        b = _mm_min_ps(_mm_max_ps(b, lo), hi);
        const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), packed);
    }
#endif
    FloatToShortPlain(src + i, dst + i, n - i);
}

void ShortToFloat(const int16_t* src, float* dst, std::size_t n) {
    std::size_t i = 0;
#if defined(CKMATH_X86)
    for (; i + 8 <= n; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Each 16-bit value into the upper half of a 32-bit lane, then shifted down with its sign.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16);
        _mm_storeu_ps(dst + i, _mm_cvtepi32_ps(low));
        _mm_storeu_ps(dst + i + 4, _mm_cvtepi32_ps(high));
    }
#endif
    for (; i < n; ++i)
        dst[i] = src[i];
}

}  // namespace ckmath
