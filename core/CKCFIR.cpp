/*
 * Applies a complex FIR filter as circular convolution: output i sums tap k times input i - half +
 * k, with indices wrapping around the ends and half being the tap count over 2. The tap, output
 * and scaled-input buffers only grow and live until the destructor. Apply splits the work into
 * wrapped ends and a direct middle. ApplyInterpolating gives the result of filtering a
 * zero-stuffed signal without building it, visiting only the taps that land on stuffed points.
 */
#include "core/CKCFIR.h"

#include "core/CKArrayMath.h"
#include "core/CKError.h"

namespace {

// Index i of a periodic sequence of n points, for any integer i.
inline int Wrap(long long i, int n) {
    // % can be negative for negative i, so it is shifted up: i -2 with n 5 gives 3.
    const long long r = i % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Products are single precision like the data; the sum accumulates in double so that long filters keep
// their accuracy.
struct Accumulator {
    double re = 0.0;
    double im = 0.0;
    void Add(float h, const CKComplex& x) {
        re += static_cast<double>(h * x.re);
        im += static_cast<double>(h * x.im);
    }
    CKComplex Get() const { return CKComplex(re, im); }
};

}  // namespace

CKCFIR::~CKCFIR() {
    CKArrayMath::Free(m_taps);
    CKArrayMath::Free(m_output);
    CKArrayMath::Free(m_scaled);
}

void CKCFIR::SetTaps(const float* taps, int numTaps) {
    try {
        if (numTaps <= 0)
            throw new CKError("Invalid number of filter coefficients.");
        if (!taps)
            throw new CKError("Null pointer to filter coefficients.");
        if (numTaps > m_tapCapacity) {
            // The new buffer is taken before the old one is freed, so a failed allocation keeps
            // the previous taps.
            float* fresh = CKArrayMath::AllocFloat(numTaps);
            CKArrayMath::Free(m_taps);
            m_taps = fresh;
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

void CKCFIR::ApplyInterpolating(const CKComplex* in, int n, int factor, float gain, CKComplex* out) {
    try {
        CheckApply(in, n);
        if (factor < 1)
            throw new CKError("Invalid interpolation factor.");
        const long long total = static_cast<long long>(n) * factor;
        // An output count too large to address with an int is reported as an allocation failure.
        if (total > 0x7fffffffLL)
            throw new CKError(kErrorAllocation);
        if (n > m_scaledCapacity) {
            CKComplex* fresh = CKArrayMath::AllocComplex(n);
            CKArrayMath::Free(m_scaled);
            m_scaled = fresh;
            m_scaledCapacity = n;
        }
        // The non-zero points of the zero-stuffed signal, as the stuffing would have stored them.
        CKArrayMath::ArrayScalarMult(in, gain, m_scaled, n);
        const int outCount = static_cast<int>(total);
        // Without a caller buffer the output goes into the internal one, sized to n * factor.
        if (!out) {
            ReserveOutput(outCount);
            out = m_output;
        }

        const int half = m_numTaps / 2;
        for (int o = 0; o < outCount; ++o) {
            // Tap k meets a stuffed (non-zero) point when o - half + k is a multiple of factor.
            const int k0 = Wrap(static_cast<long long>(half) - o, factor);
            const long long first = (static_cast<long long>(o) - half + k0) / factor;
            const int count = k0 < m_numTaps ? (m_numTaps - 1 - k0) / factor + 1 : 0;
            Accumulator acc;
            if (first >= 0 && first + count <= n) {
                const CKComplex* x = m_scaled + first;
                for (int j = 0; j < count; ++j)
                    acc.Add(m_taps[k0 + j * factor], x[j]);
            } else {
                for (int j = 0; j < count; ++j)
                    acc.Add(m_taps[k0 + j * factor], m_scaled[Wrap(first + j, n)]);
            }
            out[o] = acc.Get();
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKCFIR::ApplyInterpolating");
        throw;
    }
}
