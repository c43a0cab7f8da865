#include "dsp/CKCFIR.h"

#include <algorithm>
#include <new>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

#include "core/CKArrayMath.h"
#include "core/CKError.h"
#include "dsp/CWHelperThreads.h"

// One version of the inner loop: `outputs` outputs of one phase, stride apart, from the widened points x;
// output i sums taps[j] * x[i + j] over j in tap order, re and im apart.
struct ckfir::BlockKernel {
    const char* name;
    int outputs;  // per block; kChunkRows is a multiple of it
    void (*run)(const double* taps, int count, const double* x, CKComplex* out, long long stride);
    bool (*supported)();
};

namespace {

using ckfir::BlockKernel;

// Index i of a periodic sequence of n points, for any integer i.
inline int Wrap(long long i, int n) {
    const long long r = i % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// The product of two floats is exact in double (at most 48 significant bits), and the sums accumulate in
// double so that long filters keep their accuracy. Exact products make a fused multiply-add and a
// multiply followed by an add give the same bits, so every kernel below agrees with these loops.
struct Accumulator {
    double re = 0.0;
    double im = 0.0;
    void Add(double h, double xRe, double xIm) {
        re += h * xRe;
        im += h * xIm;
    }
    void Add(double h, const CKComplex& x) { Add(h, static_cast<double>(x.re), static_cast<double>(x.im)); }
    CKComplex Get() const { return CKComplex(re, im); }
};

// Outputs of one phase computed side by side: each output still sums its products in tap order, as
// the single-output loops do, so the results are the same to the bit; across the outputs the work is a
// plain multiply-add over contiguous doubles (the chunk's points widened once, re and im interleaved).
constexpr int kBlock = 16;
// Rows of outputs per chunk of widened input: a multiple of the block.
constexpr int kChunkRows = 128 * kBlock;
// Outputs a helper thread must have to take a part of the rows (half a millisecond of work or more):
// waking a thread costs tens of microseconds, more on a virtual machine whose idle processors sleep.
constexpr long long kMinPartOutputs = 1 << 17;

// Stores a block's sums, re and im interleaved, as outputs stride apart.
void StoreBlock(const double* acc, int outputs, CKComplex* out, long long stride) {
    for (int i = 0; i < outputs; ++i)
        out[i * stride] = CKComplex(acc[2 * i], acc[2 * i + 1]);
}

void InterpolateBlockBase(const double* taps, int count, const double* x, CKComplex* out, long long stride) {
    double acc[2 * kBlock];
    for (int i = 0; i < 2 * kBlock; ++i)
        acc[i] = 0.0;
    for (int j = 0; j < count; ++j) {
        const double h = taps[j];
        const double* xj = x + 2 * j;
        for (int i = 0; i < 2 * kBlock; ++i)
            acc[i] += h * xj[i];
    }
    StoreBlock(acc, kBlock, out, stride);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CKCFIR_HAS_X86_KERNELS 1
// The block's 32 sums in eight registers of four doubles.
__attribute__((target("avx2,fma"))) void InterpolateBlockAvx2(const double* taps, int count, const double* x,
                                                              CKComplex* out, long long stride) {
    __m256d a0 = _mm256_setzero_pd(), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
    for (int j = 0; j < count; ++j) {
        const __m256d h = _mm256_broadcast_sd(taps + j);
        const double* xj = x + 2 * j;
        a0 = _mm256_fmadd_pd(h, _mm256_loadu_pd(xj), a0);
        a1 = _mm256_fmadd_pd(h, _mm256_loadu_pd(xj + 4), a1);
        a2 = _mm256_fmadd_pd(h, _mm256_loadu_pd(xj + 8), a2);
        a3 = _mm256_fmadd_pd(h, _mm256_loadu_pd(xj + 12), a3);
        a4 = _mm256_fmadd_pd(h, _mm256_loadu_pd(xj + 16), a4);
        a5 = _mm256_fmadd_pd(h, _mm256_loadu_pd(xj + 20), a5);
        a6 = _mm256_fmadd_pd(h, _mm256_loadu_pd(xj + 24), a6);
        a7 = _mm256_fmadd_pd(h, _mm256_loadu_pd(xj + 28), a7);
    }
    double acc[2 * kBlock];
    _mm256_storeu_pd(acc, a0);
    _mm256_storeu_pd(acc + 4, a1);
    _mm256_storeu_pd(acc + 8, a2);
    _mm256_storeu_pd(acc + 12, a3);
    _mm256_storeu_pd(acc + 16, a4);
    _mm256_storeu_pd(acc + 20, a5);
    _mm256_storeu_pd(acc + 24, a6);
    _mm256_storeu_pd(acc + 28, a7);
    StoreBlock(acc, kBlock, out, stride);
}

// Outputs of a block of the AVX-512 kernel: eight registers of eight doubles, so that two multiply-adds
// a cycle at a latency of four find eight independent sums.
constexpr int kWideBlock = 2 * kBlock;
static_assert(kChunkRows % kWideBlock == 0);

// Four outputs, narrowed to float (rounded as the conversion of one double rounds) and stored stride
// apart. The masked conversion: the plain one's undefined pass-through trips GCC 12's
// uninitialised-value warning.
__attribute__((target("avx512f"))) inline void StoreFour(__m512d sums, CKComplex* out, long long stride) {
    const __m256 f = _mm512_maskz_cvtpd_ps(0xff, sums);
    const __m128 lo = _mm256_castps256_ps128(f);
    const __m128 hi = _mm256_extractf128_ps(f, 1);
    _mm_storel_pi(reinterpret_cast<__m64*>(out), lo);
    _mm_storeh_pi(reinterpret_cast<__m64*>(out + stride), lo);
    _mm_storel_pi(reinterpret_cast<__m64*>(out + 2 * stride), hi);
    _mm_storeh_pi(reinterpret_cast<__m64*>(out + 3 * stride), hi);
}

__attribute__((target("avx512f"))) void InterpolateBlockAvx512(const double* taps, int count, const double* x,
                                                               CKComplex* out, long long stride) {
    __m512d a0 = _mm512_setzero_pd(), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
    for (int j = 0; j < count; ++j) {
        const __m512d h = _mm512_set1_pd(taps[j]);
        const double* xj = x + 2 * j;
        a0 = _mm512_fmadd_pd(h, _mm512_loadu_pd(xj), a0);
        a1 = _mm512_fmadd_pd(h, _mm512_loadu_pd(xj + 8), a1);
        a2 = _mm512_fmadd_pd(h, _mm512_loadu_pd(xj + 16), a2);
        a3 = _mm512_fmadd_pd(h, _mm512_loadu_pd(xj + 24), a3);
        a4 = _mm512_fmadd_pd(h, _mm512_loadu_pd(xj + 32), a4);
        a5 = _mm512_fmadd_pd(h, _mm512_loadu_pd(xj + 40), a5);
        a6 = _mm512_fmadd_pd(h, _mm512_loadu_pd(xj + 48), a6);
        a7 = _mm512_fmadd_pd(h, _mm512_loadu_pd(xj + 56), a7);
    }
    StoreFour(a0, out, stride);
    StoreFour(a1, out + 4 * stride, stride);
    StoreFour(a2, out + 8 * stride, stride);
    StoreFour(a3, out + 12 * stride, stride);
    StoreFour(a4, out + 16 * stride, stride);
    StoreFour(a5, out + 20 * stride, stride);
    StoreFour(a6, out + 24 * stride, stride);
    StoreFour(a7, out + 28 * stride, stride);
}
#endif

// The versions of the block loop, the portable one first, each with the processor features it needs;
// the last one the processor has is chosen when the program loads. Every one gives the same bits.
const BlockKernel kBlockKernels[] = {
    {"portable", kBlock, &InterpolateBlockBase, [] { return true; }},
#if defined(CKCFIR_HAS_X86_KERNELS)
    // The detection may not have run yet when this runs among the static initialisers.
    {"avx2+fma", kBlock, &InterpolateBlockAvx2,
     [] {
         __builtin_cpu_init();
         return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
     }},
    {"avx512f", kWideBlock, &InterpolateBlockAvx512,
     [] {
         __builtin_cpu_init();
         return __builtin_cpu_supports("avx512f") != 0;
     }},
#endif
};
constexpr int kNumBlockKernels = static_cast<int>(sizeof(kBlockKernels) / sizeof(kBlockKernels[0]));

// The kernels this processor runs, in the table's order.
struct SupportedKernels {
    const BlockKernel* kernels[kNumBlockKernels] = {};
    int count = 0;
    SupportedKernels() {
        for (const BlockKernel& k : kBlockKernels) {
            if (k.supported())
                kernels[count++] = &k;
        }
    }
};

const SupportedKernels& Supported() {
    static const SupportedKernels supported;
    return supported;
}

// Found when the program loads, and safely for a filter made among the static initialisers.
[[maybe_unused]] const SupportedKernels& kLoadedKernels = Supported();

// Points gain * x rounded to float, as the zero-stuffing would have stored them, widened to double.
void WidenScaled(const CKComplex* in, int n, float gain, double* out) {
    for (int i = 0; i < n; ++i) {
        out[2 * i] = static_cast<double>(in[i].re * gain);
        out[2 * i + 1] = static_cast<double>(in[i].im * gain);
    }
}

}  // namespace

CKCFIR::CKCFIR() : m_kernel(Supported().kernels[Supported().count - 1]) {}

int CKCFIR::GetNumKernels() {
    return Supported().count;
}

const char* CKCFIR::GetKernelName(int kernel) {
    const SupportedKernels& supported = Supported();
    return kernel >= 0 && kernel < supported.count ? supported.kernels[kernel]->name : nullptr;
}

void CKCFIR::UseKernel(int kernel) {
    const SupportedKernels& supported = Supported();
    if (kernel < 0 || kernel >= supported.count)
        throw new CKError("Coding error: no such filter kernel.");
    m_kernel = supported.kernels[kernel];
}

CKCFIR::~CKCFIR() {
    CKArrayMath::Free(m_taps);
    CKArrayMath::Free(m_output);
    CKArrayMath::Free(m_scaled);
    CKArrayMath::Free(m_phaseTaps);
    delete[] m_phases;
}

void CKCFIR::SetTaps(const float* taps, int numTaps) {
    try {
        if (numTaps <= 0)
            throw new CKError("Invalid number of filter coefficients.");
        if (!taps)
            throw new CKError("Null pointer to filter coefficients.");
        if (numTaps > m_tapCapacity) {
            float* fresh = CKArrayMath::AllocFloat(numTaps);
            double* phaseTaps = nullptr;
            try {
                phaseTaps = CKArrayMath::AllocDouble(numTaps);
            } catch (CKError*) {
                CKArrayMath::Free(fresh);
                throw;
            }
            CKArrayMath::Free(m_taps);
            CKArrayMath::Free(m_phaseTaps);
            m_taps = fresh;
            m_phaseTaps = phaseTaps;
            m_tapCapacity = numTaps;
        }
        CKArrayMath::CopyArray(taps, m_taps, numTaps);
        m_numTaps = numTaps;
    } catch (CKError* e) {
        e->AddToCallStack("CKCFIR::SetTaps");
        throw;
    }
}

void CKCFIR::CheckApply(const CKComplex* in, int n) const {
    if (n <= 0)
        throw new CKError("Invalid number of input points.");
    if (!in)
        throw new CKError("Null pointer to input data.");
    if (m_numTaps <= 0)
        throw new CKError("Invalid number of filter coefficients.");
    if (!m_taps)
        throw new CKError("Null pointer to filter coefficients.");
}

void CKCFIR::ReserveOutput(int n) {
    if (n > m_outputCapacity) {
        CKComplex* fresh = CKArrayMath::AllocComplex(n);
        CKArrayMath::Free(m_output);
        m_output = fresh;
        m_outputCapacity = n;
    }
    m_outputLength = n;
}

void CKCFIR::Apply(const CKComplex* in, int n) {
    try {
        CheckApply(in, n);
        ReserveOutput(n);
        const int half = m_numTaps / 2;
        // For n below the filter length the wrapped pieces meet and there is no middle.
        const int beginEnd = half < n ? half : n;
        const int endStart = n - half > beginEnd ? n - half : beginEnd;
        DoBeginFiltering(in, n, beginEnd);
        DoMiddleFiltering(in, beginEnd, endStart);
        DoEndFiltering(in, n, endStart);
    } catch (CKError* e) {
        e->AddToCallStack("CKCFIR::Apply");
        throw;
    }
}

void CKCFIR::DoWrappedOutput(const CKComplex* in, int n, int i) {
    const int half = m_numTaps / 2;
    Accumulator acc;
    for (int k = 0; k < m_numTaps; ++k)
        acc.Add(m_taps[k], in[Wrap(static_cast<long long>(i) - half + k, n)]);
    m_output[i] = acc.Get();
}

void CKCFIR::DoBeginFiltering(const CKComplex* in, int n, int last) {
    for (int i = 0; i < last; ++i)
        DoWrappedOutput(in, n, i);
}

void CKCFIR::DoEndFiltering(const CKComplex* in, int n, int first) {
    for (int i = first; i < n; ++i)
        DoWrappedOutput(in, n, i);
}

void CKCFIR::DoMiddleFiltering(const CKComplex* in, int first, int last) {
    const int half = m_numTaps / 2;
    for (int i = first; i < last; ++i) {
        const CKComplex* x = in + (i - half);
        Accumulator acc;
        for (int k = 0; k < m_numTaps; ++k)
            acc.Add(m_taps[k], x[k]);
        m_output[i] = acc.Get();
    }
}

void CKCFIR::ReserveScaled(int n) {
    if (n > m_scaledCapacity) {
        double* fresh = CKArrayMath::AllocDouble(2 * n);
        CKArrayMath::Free(m_scaled);
        m_scaled = fresh;
        m_scaledCapacity = n;
    }
}

CKCFIR::Phase* CKCFIR::ReservePhases(int factor) {
    if (factor > m_phaseCapacity) {
        Phase* fresh = new (std::nothrow) Phase[factor];
        if (!fresh)
            throw new CKError(kErrorAllocation);
        delete[] m_phases;
        m_phases = fresh;
        m_phaseCapacity = factor;
    }
    return m_phases;
}

// Each non-zero point is gain * x, rounded as the stuffing would have stored it.
CKComplex CKCFIR::WrappedInterpolatedOutput(const Phase* phases, const CKComplex* in, int n, int factor,
                                            float gain, long long o) const {
    const Phase& ph = phases[o % factor];
    const long long first = o / factor + ph.first;
    Accumulator acc;
    for (int j = 0; j < ph.count; ++j) {
        const CKComplex& x = in[Wrap(first + j, n)];
        acc.Add(ph.taps[j], CKComplex(x.re * gain, x.im * gain));
    }
    return acc.Get();
}

void CKCFIR::InterpolateRows(const Phase* phases, int factor, const CKComplex* in, float gain, int minFirst,
                             int maxEnd, int qBegin, int qEnd, double* scaled, CKComplex* out) const {
    for (int qa = qBegin; qa < qEnd; qa += kChunkRows) {
        const int qb = std::min(qEnd, qa + kChunkRows);
        const int windowStart = qa + minFirst;
        const int windowLength = qb - 1 + maxEnd - windowStart;
        WidenScaled(in + windowStart, windowLength, gain, scaled);
        const int outputs = m_kernel->outputs;
        int q = qa;
        for (; q + outputs <= qb; q += outputs) {
            for (int p = 0; p < factor; ++p)
                m_kernel->run(phases[p].taps, phases[p].count,
                              scaled + 2LL * (q + phases[p].first - windowStart),
                              out + static_cast<long long>(q) * factor + p, factor);
        }
        for (; q < qb; ++q) {
            for (int p = 0; p < factor; ++p) {
                const Phase& ph = phases[p];
                const double* x = scaled + 2LL * (q + ph.first - windowStart);
                Accumulator acc;
                for (int j = 0; j < ph.count; ++j)
                    acc.Add(ph.taps[j], x[2 * j], x[2 * j + 1]);
                out[static_cast<long long>(q) * factor + p] = acc.Get();
            }
        }
    }
}

void CKCFIR::ApplyInterpolating(const CKComplex* in, int n, int factor, float gain, CKComplex* out) {
    try {
        CheckApply(in, n);
        if (factor < 1)
            throw new CKError("Invalid interpolation factor.");
        const long long total = static_cast<long long>(n) * factor;
        if (total > 0x7fffffffLL)
            throw new CKError(kErrorAllocation);
        const int outCount = static_cast<int>(total);
        if (!out) {
            ReserveOutput(outCount);
            out = m_output;
        }

        const int half = m_numTaps / 2;
        // Output o = factor * q + p of phase p meets the non-zero points first_p + q .. first_p + q +
        // count_p - 1 with the taps k0_p, k0_p + factor, ...: gathered once per call into m_phaseTaps.
        Phase* phases = ReservePhases(factor);
        long long interiorBegin = 0;
        long long interiorEnd = n;
        int minFirst = 0;
        int maxEnd = 0;
        int tapOffset = 0;
        for (int p = 0; p < factor; ++p) {
            Phase& ph = phases[p];
            const int k0 = Wrap(static_cast<long long>(half) - p, factor);
            ph.first = (p - half + k0) / factor;
            ph.count = k0 < m_numTaps ? (m_numTaps - 1 - k0) / factor + 1 : 0;
            ph.taps = m_phaseTaps + tapOffset;
            for (int j = 0; j < ph.count; ++j)
                m_phaseTaps[tapOffset + j] = m_taps[k0 + j * factor];
            tapOffset += ph.count;
            minFirst = p == 0 ? ph.first : std::min(minFirst, ph.first);
            maxEnd = p == 0 ? ph.first + ph.count : std::max(maxEnd, ph.first + ph.count);
            // Rows q whose points lie wholly inside the data need no wrapping.
            interiorBegin = std::max(interiorBegin, -static_cast<long long>(ph.first));
            interiorEnd = std::min(interiorEnd, static_cast<long long>(n) - ph.first - ph.count + 1);
        }
        if (interiorEnd < interiorBegin)
            interiorEnd = interiorBegin = n;

        const int qBegin = static_cast<int>(interiorBegin);
        const int qEnd = static_cast<int>(interiorEnd);
        for (long long o = 0; o < static_cast<long long>(qBegin) * factor; ++o)
            out[o] = WrappedInterpolatedOutput(phases, in, n, factor, gain, o);
        // The interior a chunk of rows at a time: the scaled points the chunk reads stay in the cache,
        // and no scaled copy of the whole input is made. A gain of 1 reads the input where it lies.
        // With helpers, the rows are split into consecutive parts, each with its own scaled chunk; every
        // output is computed as by one thread.
        const int rows = qEnd - qBegin;
        const long long partsOfWork = static_cast<long long>(rows) * factor / kMinPartOutputs;
        int parts =
            m_helpers ? static_cast<int>(std::min<long long>(m_helpers->GetNumThreads(), partsOfWork)) : 1;
        parts = std::max(parts, 1);
        const int chunk = kChunkRows + maxEnd - minFirst;
        if (rows > 0)
            ReserveScaled(chunk * parts);
        auto part = [&](int p) {
            const int a = qBegin + CWHelperThreads::PartStart(rows, p, parts);
            const int b = qBegin + CWHelperThreads::PartStart(rows, p + 1, parts);
            InterpolateRows(phases, factor, in, gain, minFirst, maxEnd, a, b,
                            m_scaled ? m_scaled + 2LL * chunk * p : nullptr, out);
        };
        if (parts > 1)
            m_helpers->Run(parts, part);
        else
            part(0);
        for (long long o = static_cast<long long>(qEnd) * factor; o < outCount; ++o)
            out[o] = WrappedInterpolatedOutput(phases, in, n, factor, gain, o);
    } catch (CKError* e) {
        e->AddToCallStack("CKCFIR::ApplyInterpolating");
        throw;
    }
}
