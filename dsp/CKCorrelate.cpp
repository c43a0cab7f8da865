#include "dsp/CKCorrelate.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/CKArrayMath.h"
#include "core/CKError.h"
#include "dsp/CKFFT.h"
#include "dsp/CWHelperThreads.h"

namespace {

// The running window energy is summed afresh this often to bound its drift.
constexpr int kResumInterval = 2000;

template <typename T>
void Grow(T*& buffer, int n, T* (*alloc)(int)) {
    T* fresh = alloc(n);
    CKArrayMath::Free(buffer);
    buffer = fresh;
}

}  // namespace

CKCorrelate::CKCorrelate() {
    try {
        m_fft = new CKFFT;
        // The inverse transform's 1/L joins the normalisation's pass.
        m_fft->SetInverseScaled(false);
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKCorrelate::CKCorrelate");
    }
}

CKCorrelate::~CKCorrelate() {
    DeallocateMemory();
    delete m_fft;
}

void CKCorrelate::SetNumThreads(int threads) {
    m_fft->SetNumThreads(threads);
}

void CKCorrelate::DeallocateMemory() {
    for (float** p : {&m_magnitude, &m_norm, &m_signalEnergy, &m_windowEnergy}) {
        CKArrayMath::Free(*p);
        *p = nullptr;
    }
    for (CKComplex** p : {&m_output, &m_refSpectrum, &m_refCopy}) {
        CKArrayMath::Free(*p);
        *p = nullptr;
    }
    m_corrCapacity = m_signalCapacity = m_fftCapacity = m_magnitudeCapacity = m_refCapacity = 0;
    m_refSpectrumLength = m_refPoints = 0;
}

// A group whose capacity is raised only after all its buffers were taken; a failure leaves the capacity
// low, so the next call retakes the group. Only what the computation uses is taken: the signal energies
// serve the sliding normalisation alone, and the magnitudes are taken by FindMax.
void CKCorrelate::AllocateMemory(int signalPoints, int corrPoints, int fftLength) {
    try {
        if (corrPoints > m_corrCapacity) {
            m_corrCapacity = 0;
            Grow(m_output, corrPoints, &CKArrayMath::AllocComplex);
            m_corrCapacity = corrPoints;
        }
        if (m_normType == kNormSlidingEnergy && signalPoints > m_signalCapacity) {
            m_signalCapacity = 0;
            Grow(m_norm, signalPoints, &CKArrayMath::AllocFloat);  // K <= signal length
            Grow(m_signalEnergy, signalPoints, &CKArrayMath::AllocFloat);
            Grow(m_windowEnergy, signalPoints, &CKArrayMath::AllocFloat);
            m_signalCapacity = signalPoints;
        }
        if (fftLength > m_fftCapacity) {
            m_fftCapacity = 0;
            m_refSpectrumLength = 0;
            Grow(m_refSpectrum, fftLength, &CKArrayMath::AllocComplex);
            m_fftCapacity = fftLength;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKCorrelate::AllocateMemory");
        throw;
    }
}

// The conjugated spectrum of the reference zero-padded to L; a run correlates every capture with the same
// chirp, so the spectrum of the last reference is kept and reused while the reference and L stay the same.
void CKCorrelate::ComputeReferenceSpectrum(const CKComplex* reference, int referencePoints, int L) {
    try {
        if (m_refSpectrumLength == L && m_refPoints == referencePoints &&
            std::memcmp(m_refCopy, reference, sizeof(CKComplex) * static_cast<size_t>(referencePoints)) ==
                0) {
            return;
        }
        m_refSpectrumLength = 0;
        if (referencePoints > m_refCapacity) {
            m_refCapacity = 0;
            Grow(m_refCopy, referencePoints, &CKArrayMath::AllocComplex);
            m_refCapacity = referencePoints;
        }
        // The spectrum's own buffer holds the padded reference on its way into the transform.
        CKArrayMath::CopyArray(reference, m_refSpectrum, referencePoints);
        if (referencePoints < L) {
            CKArrayMath::ZeroFill(m_refSpectrum, referencePoints, L - 1);
        }
        m_fft->Compute(m_refSpectrum, L, kFFTForward);
        CKArrayMath::Conjugate(m_fft->GetOutputPtr(), m_refSpectrum, L);
        CKArrayMath::CopyArray(reference, m_refCopy, referencePoints);
        m_refPoints = referencePoints;
        m_refSpectrumLength = L;
    } catch (CKError* e) {
        e->AddToCallStack("CKCorrelate::ComputeReferenceSpectrum");
        throw;
    }
}

void CKCorrelate::ComputeWithNormalization(const CKComplex* signal, int signalPoints,
                                           const CKComplex* reference, int referencePoints) {
    ComputeWithNormalization(signal, signalPoints, reference, referencePoints,
                             signalPoints - referencePoints + 1);
}

void CKCorrelate::ComputeWithNormalization(const CKComplex* signal, int signalPoints,
                                           const CKComplex* reference, int referencePoints, int corrPoints) {
    try {
        if (m_normType != kNormSlidingEnergy && m_normType != kNormRefEnergy) {
            throw new CKError("Invalid type of normalization for computation of a correlation.");
        }
        if (signal == nullptr || reference == nullptr) {
            throw new CKError("Null pointer to input array.");
        }
        if (signalPoints <= 0 || referencePoints <= 0) {
            throw new CKError("Invalid number of input points for an array.");
        }
        if (corrPoints <= 0) {
            throw new CKError("Invalid number of time correlation points.");
        }
        // In 64 bits: the sum of two counts may exceed an int.
        if (static_cast<long long>(signalPoints) < static_cast<long long>(corrPoints) + referencePoints - 1) {
            throw new CKError("Too few signal points for the requested number of correlation points.");
        }
        if (signalPoints > (1 << 30) - referencePoints) {
            throw new CKError("Too many points for an FFT.");
        }
        // Lag k needs signal points k .. k + M - 1, so the output reads only the first P = K + M - 1 of
        // them; a circular correlation of any length L >= P does not wrap for the lags 0 .. K - 1.
        const int usedPoints = corrPoints + referencePoints - 1;
        const int L = CKFFT::NextPowerOfTwo(usedPoints);
        m_numPoints = 0;
        AllocateMemory(signalPoints, corrPoints, L);

        ComputeNorm(signal, signalPoints, reference, referencePoints, corrPoints);
        ComputeReferenceSpectrum(reference, referencePoints, L);

        // The transform pads the P points with zeros up to L itself.
        m_fft->Compute(signal, usedPoints, kFFTForward);
        // The product replaces the signal's spectrum in the transform's own buffer, where the inverse
        // transform reads it.
        CKComplex* spectrum = m_fft->GetOutputPtr();
        Split(L, [&](int a, int b) {
            CKArrayMath::ArrayMult(m_refSpectrum + a, spectrum + a, spectrum + a, b - a);
        });
        m_fft->Compute(spectrum, L, kFFTInverse);
        // One pass for the inverse's 1/L, the normalisation and the caller's factor. L is a power of two,
        // so folding 1/L in changes no bit.
        const float extra = static_cast<float>(1.0 / L) * m_outputScale;
        const CKComplex* product = m_fft->GetOutputPtr();
        Split(corrPoints, [&](int a, int b) {
            if (m_normType == kNormRefEnergy) {
                CKArrayMath::ArrayScalarMult(product + a, m_refScale * extra, m_output + a, b - a);
            } else {
                if (extra != 1.0f) {
                    CKArrayMath::ArrayScalarMult(m_norm + a, extra, b - a);
                }
                CKArrayMath::ArrayMult(product + a, m_norm + a, m_output + a, b - a);
            }
        });
        m_numPoints = corrPoints;

        if (m_findMax) {
            FindMax();
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKCorrelate::ComputeWithNormalization");
        throw;
    }
}

void CKCorrelate::Split(int n, const std::function<void(int, int)>& range) {
    if (m_helpers != nullptr)
        m_helpers->RunRanges(n, range);
    else
        range(0, n);
}

void CKCorrelate::ComputeNorm(const CKComplex* signal, int signalPoints, const CKComplex* reference,
                              int referencePoints, int corrPoints) {
    try {
        const int M = referencePoints;
        // The reference energy, accumulated in double and kept in single precision.
        double refEnergy = 0.0;
        for (int m = 0; m < M; ++m) {
            refEnergy += static_cast<double>(reference[m].re) * reference[m].re +
                         static_cast<double>(reference[m].im) * reference[m].im;
        }
        const float er = static_cast<float>(refEnergy);

        if (m_normType == kNormRefEnergy) {
            // A silent reference would make every output 0 * inf = NaN.
            if (!(er > 0.0f) || !std::isfinite(1.0f / er)) {
                throw new CKError("The reference waveform has no energy.");
            }
            m_refScale = 1.0f / er;
            return;
        }

        float* e = m_signalEnergy;
        CKArrayMath::MagSqr(signal, e, signalPoints);
        double window = 0.0;
        for (int k = 0; k < corrPoints; ++k) {
            if (k % kResumInterval == 0) {
                window = CKArrayMath::Sum(e + k, M);
            } else {
                window = window - e[k - 1] + e[k + M - 1];
            }
            const double product = static_cast<double>(er) * window;
            m_windowEnergy[k] = product <= 0.0 ? 1e10f : static_cast<float>(product + 1e-15);
            m_norm[k] = 1.0f / std::sqrt(m_windowEnergy[k]);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKCorrelate::ComputeNorm");
        throw;
    }
}

void CKCorrelate::FindMax() {
    try {
        if (m_output == nullptr || m_numPoints <= 0) {
            throw new CKError("No correlation coefficients.");
        }
        if (m_numPoints > m_magnitudeCapacity) {
            m_magnitudeCapacity = 0;
            Grow(m_magnitude, m_numPoints, &CKArrayMath::AllocFloat);
            m_magnitudeCapacity = m_numPoints;
        }
        CKArrayMath::Magnitude(m_output, m_magnitude, m_numPoints);
        m_maxMagnitude = CKArrayMath::FindMax(m_magnitude, m_numPoints, &m_maxIndex);
        m_maxValue = m_output[m_maxIndex];
    } catch (CKError* e) {
        e->AddToCallStack("CKCorrelate::FindMax");
        throw;
    }
}
