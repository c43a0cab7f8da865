// The chirp tables use one exact sine and cosine pair per block of 50 points and single-precision
// recurrences in between: the value advances by a ratio, the ratio by a constant step.
#include "dsp/CKCZT.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/CKArrayMath.h"
#include "core/CKError.h"
#include "dsp/CKFFT.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.28318530718;
constexpr int kBlock = 50;

// Unit phasor cos(angle) + j sin(angle): each table block below starts from exact values built by
// this.
CKComplex Phasor(double angle) {
    return CKComplex(std::cos(angle), std::sin(angle));
}

}  // namespace

// The transform object is created once and reused by every Initialize and Compute. A failed
// allocation is rethrown as a CKError pointer, the error form every method here throws and passes
// on.
CKCZT::CKCZT() {
    try {
        m_fft = new CKFFT;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKCZT::CKCZT");
    }
}

CKCZT::~CKCZT() {
    delete m_fft;
    CKArrayMath::Free(m_output);
    CKArrayMath::Free(m_U);
    CKArrayMath::Free(m_V);
    CKArrayMath::Free(m_W);
    CKArrayMath::Free(m_work);
}

// The grid is validated before it is stored, so a throw leaves the previous grid in place. New
// values take effect only at the next Initialize, whose cache check compares them with the grid
// the tables were built for.
void CKCZT::SetTimeParameters(double t0, double dt, int N) {
    try {
        if (N < 2) {
            throw new CKError("Invalid number of time domain points.");
        }
        m_t0 = t0;
        m_dt = dt;
        m_N = N;
    } catch (CKError* e) {
        e->AddToCallStack("CKCZT::SetTimeParameters");
        throw;
    }
}

// Same contract as SetTimeParameters, except that a single frequency point is accepted while the
// time grid needs at least two.
void CKCZT::SetFreqParameters(double f0, double df, int M) {
    try {
        if (M < 1) {
            throw new CKError("Invalid number of frequency domain points.");
        }
        m_f0 = f0;
        m_df = df;
        m_M = M;
    } catch (CKError* e) {
        e->AddToCallStack("CKCZT::SetFreqParameters");
        throw;
    }
}

// The tables are kept in grow-only buffers; "clearing" only forgets what they hold.
void CKCZT::ClearArrays() {
    m_tablesValid = false;
}

// A buffer is replaced only when the request exceeds its capacity. The new block is taken before
// the old one is freed, so a failed allocation leaves the old buffer and its capacity intact.
// Contents are not carried over, which is why Initialize refills every table after this call.
void CKCZT::Reserve(int inputLength, int outputLength, int fftLength) {
    auto grow = [](CKComplex*& buffer, int& capacity, int n) {
        if (n > capacity) {
            CKComplex* fresh = CKArrayMath::AllocComplex(n);
            CKArrayMath::Free(buffer);
            buffer = fresh;
            capacity = n;
        }
    };
    grow(m_U, m_uCapacity, inputLength);
    grow(m_output, m_outputCapacity, outputLength);
    grow(m_W, m_wCapacity, outputLength);
    grow(m_V, m_vCapacity, fftLength);
    grow(m_work, m_workCapacity, fftLength);
}

void CKCZT::Initialize(int type) {
    try {
        // Cleared first so that any throw below leaves Compute refusing to run.
        m_initialized = false;
        if (type != kCZTTimeToFreq && type != kCZTFreqToTime) {
            throw new CKError("Invalid type of chirp-z transform.");
        }
        if (m_N < 2) {
            throw new CKError("Invalid number of time domain points.");
        }
        if (m_M < 1) {
            throw new CKError("Invalid number of frequency domain points.");
        }
        // Exact comparison with the grid the tables were built for. A NaN parameter never compares
        // equal, so such a grid is rebuilt on every call.
        if (m_tablesValid && m_builtType == type && m_builtN == m_N && m_builtM == m_M && m_builtT0 == m_t0 &&
            m_builtDt == m_dt && m_builtF0 == m_f0 && m_builtDf == m_df) {
            m_initialized = true;
            return;
        }
        ClearArrays();
        const bool toFreq = type == kCZTTimeToFreq;
        m_inputLength = toFreq ? m_N : m_M;
        m_outputLength = toFreq ? m_M : m_N;
        // Keeps N + M at or below 2^30, so the sum passed to NextPowerOfTwo cannot overflow an
        // int.
        if (m_N > (1 << 30) - m_M) {
            throw new CKError("Too many points for an FFT.");
        }
        m_fftLength = CKFFT::NextPowerOfTwo(m_N + m_M);
        // Type 1's 1/N is folded into W, for example N = 4 gives s = 0.25 on every output; type 2
        // is unscaled.
        const float s = toFreq ? 1.0f / static_cast<float>(m_N) : 1.0f;
        Reserve(m_inputLength, m_outputLength, m_fftLength);

        // Bluestein rewrites n k as (n^2 + k^2 - (k - n)^2) / 2. Here a is the product of the two
        // steps, negated for type 1. U carries the a n^2 term and the input's linear phase b, W
        // carries the a k^2 term, the linear phase c and the constant phase d, and V carries the
        // (k - n)^2 term.
        double a, b, c, d;
        if (toFreq) {
            a = -m_dt * m_df;
            b = m_f0 * m_dt;
            c = -m_df * m_t0;
            d = -m_f0 * m_t0;
        } else {
            a = m_dt * m_df;
            b = -m_df * m_t0;
            c = m_f0 * m_dt;
            d = m_f0 * m_t0;
        }
        ComputeUArray(a, b);
        ComputeVArray(a);
        ComputeWArray(a, c, d, s);

        m_tablesValid = true;
        m_builtType = type;
        m_builtN = m_N;
        m_builtM = m_M;
        m_builtT0 = m_t0;
        m_builtDt = m_dt;
        m_builtF0 = m_f0;
        m_builtDf = m_df;
        m_initialized = true;
    } catch (CKError* e) {
        // Reserve may already have replaced buffers, so the tables are marked invalid and the next
        // Initialize rebuilds them.
        m_initialized = false;
        m_tablesValid = false;
        e->AddToCallStack("CKCZT::Initialize");
        throw;
    }
}

void CKCZT::ComputeUArray(double a, double b) {
    const CKComplex step = Phasor(kTwoPi * a);
    // value(n) = e^{jπ(a n^2 - 2 b n)}. The ratio between consecutive values is e^{j2π((n + 0.5) a
    // - b)}, which itself advances by the step e^{j2π a}. At n0 = 0, 50, 100 … both restart from
    // exact phasors.
    for (int n0 = 0; n0 < m_inputLength; n0 += kBlock) {
        const double n = n0;
        CKComplex value = Phasor(kPi * (a * n * n - 2.0 * b * n));
        CKComplex ratio = Phasor(kTwoPi * ((n + 0.5) * a - b));
        const int end = std::min(n0 + kBlock, m_inputLength);
        for (int i = n0; i < end; ++i) {
            m_U[i] = value;
            value = value * ratio;
            ratio = ratio * step;
        }
    }
}

void CKCZT::ComputeVArray(double a) {
    try {
        const int L = m_fftLength;
        const CKComplex step = Phasor(-kTwoPi * a);
        // Lags 0 .. outputLength-1 fill V[0 .. outputLength-1].
        for (int i0 = 0; i0 < m_outputLength; i0 += kBlock) {
            const double i = i0;
            CKComplex value = Phasor(-kPi * a * i * i);
            CKComplex ratio = Phasor(-kTwoPi * a * (i + 0.5));
            const int end = std::min(i0 + kBlock, m_outputLength);
            for (int k = i0; k < end; ++k) {
                m_V[k] = value;
                value = value * ratio;
                ratio = ratio * step;
            }
        }
        // Zeroes the gap between the positive lags and the negative ones written below at L - k.
        // For L of at least inputLength + outputLength - 1, the two stretches never overlap.
        CKArrayMath::ZeroFill(m_V, m_outputLength, L - m_inputLength);
        // Negative lags -1 .. -(inputLength-1) wrap to V[L-1] down to V[L-inputLength+1]. The
        // chirp depends only on the lag squared, so the same recurrence serves. Starting at 1
        // keeps lag 0 from being written twice.
        for (int m0 = 1; m0 < m_inputLength; m0 += kBlock) {
            const double m = m0;
            CKComplex value = Phasor(-kPi * a * m * m);
            CKComplex ratio = Phasor(-kTwoPi * a * (m + 0.5));
            const int end = std::min(m0 + kBlock, m_inputLength);
            for (int k = m0; k < end; ++k) {
                m_V[L - k] = value;
                value = value * ratio;
                ratio = ratio * step;
            }
        }
        m_fft->Compute(m_V, L, kFFTForward);
        // Copied back so that m_V keeps the kernel spectrum used by every Compute, whatever later
        // transforms do to the FFT's output.
        CKArrayMath::CopyArray(m_fft->GetOutputPtr(), m_V, L);
    } catch (CKError* e) {
        e->AddToCallStack("CKCZT::ComputeVArray");
        throw;
    }
}

void CKCZT::ComputeWArray(double a, double c, double d, float s) {
    const CKComplex step = Phasor(kTwoPi * a);
    const CKComplex scale(s, 0.0f);
    for (int k0 = 0; k0 < m_outputLength; k0 += kBlock) {
        const double k = k0;
        // value(k) = s e^{jπ(a k^2 + 2 c k + 2 d)}. Only the start value carries s, and the
        // recurrence keeps it on each point.
        CKComplex value = Phasor(kPi * (a * k * k + 2.0 * c * k + 2.0 * d)) * scale;
        CKComplex ratio = Phasor(kPi * ((2.0 * k + 1.0) * a + 2.0 * c));
        const int end = std::min(k0 + kBlock, m_outputLength);
        for (int i = k0; i < end; ++i) {
            m_W[i] = value;
            value = value * ratio;
            ratio = ratio * step;
        }
    }
}

// Each call chirps the input by U, zero-pads it to L and transforms it. It then multiplies by the
// kernel spectrum in V, inverse transforms, and multiplies the first outputLength points by W.
void CKCZT::Compute(const CKComplex* in) {
    try {
        if (in == nullptr) {
            throw new CKError("Null pointer to input data.");
        }
        if (!m_initialized) {
            throw new CKError("Initialize must be called before Compute.");
        }
        if (!m_output || !m_U || !m_V || !m_W || !m_work) {
            throw new CKError("Null internal data pointer.");
        }
        const int L = m_fftLength;
        CKArrayMath::ArrayMult(in, m_U, m_work, m_inputLength);
        // The zero padding makes the circular convolution match the linear one for the output
        // lags, with no wrapped input terms.
        CKArrayMath::ZeroFill(m_work, m_inputLength, L - 1);
        m_fft->Compute(m_work, L, kFFTForward);
        CKArrayMath::ArrayMult(m_fft->GetOutputPtr(), m_V, m_work, L);
        m_fft->Compute(m_work, L, kFFTInverse);
        CKArrayMath::ArrayMult(m_fft->GetOutputPtr(), m_W, m_output, m_outputLength);
    } catch (CKError* e) {
        e->AddToCallStack("CKCZT::Compute");
        throw;
    }
}
