// The complex cross-correlation of a signal with a reference through the FFT, for the lags at which the
// reference lies wholly inside the signal:
//   out[k] = norm[k] * sum_{m=0}^{M-1} s[m + k] * conj(r[m]),  k = 0 .. K-1
// (lag k places the reference's first point on signal point k), normalised either as a correlation
// coefficient or by the reference energy.
#pragma once

#include <functional>

#include "core/CKComplex.h"

class CKFFT;

enum CKCorrNormalization {
    // Divide by sqrt(reference energy * energy of the signal under the reference): a coefficient.
    kNormSlidingEnergy = 1,
    // Divide by the reference energy.
    kNormRefEnergy = 2,
};

class CWHelperThreads;

class CKCorrelate {
public:
    CKCorrelate();
    ~CKCorrelate();
    CKCorrelate(const CKCorrelate&) = delete;
    CKCorrelate& operator=(const CKCorrelate&) = delete;

    // The correlation for lags 0 .. corrPoints-1 into the output buffer; then FindMax when enabled.
    void ComputeWithNormalization(const CKComplex* signal, int signalPoints, const CKComplex* reference,
                                  int referencePoints, int corrPoints);
    // Every lag with full overlap: signalPoints - referencePoints + 1.
    void ComputeWithNormalization(const CKComplex* signal, int signalPoints, const CKComplex* reference,
                                  int referencePoints);

    void SetNormalizationType(int type) { m_normType = type; }
    void SetFindMax(bool findMax) { m_findMax = findMax; }
    // A further factor on every output, applied in the same pass as the normalisation (1 by default): a
    // caller that scales the correlation afterwards folds its factor in here.
    void SetOutputScale(float scale) { m_outputScale = scale; }
    // Threads for the transforms (1 by default).
    void SetNumThreads(int threads);
    // Threads that share the spectrum product and the normalisation pass of long correlations (not
    // owned; null: the calling thread alone). The results do not depend on them.
    void SetHelpers(CWHelperThreads* helpers) { m_helpers = helpers; }
    int GetNumPoints() const { return m_numPoints; }
    // K points, owned by the object, valid until the next computation.
    CKComplex* GetOutputPtr() const { return m_output; }

    // The peak of the last output: first index of the largest magnitude.
    void FindMax();
    int GetMaxIndex() const { return m_maxIndex; }
    float GetMaxMagnitude() const { return m_maxMagnitude; }
    CKComplex GetMaxValue() const { return m_maxValue; }
    // The magnitudes of the last output after FindMax (K points).
    const float* GetMagnitudePtr() const { return m_magnitude; }

private:
    void AllocateMemory(int signalPoints, int corrPoints, int fftLength);
    void ComputeReferenceSpectrum(const CKComplex* reference, int referencePoints, int L);
    void DeallocateMemory();
    // range(begin, end) over the parts of 0 .. n - 1 that the helpers take, or over all of it.
    void Split(int n, const std::function<void(int, int)>& range);
    void ComputeNorm(const CKComplex* signal, int signalPoints, const CKComplex* reference,
                     int referencePoints, int corrPoints);

    bool m_findMax = true;
    int m_numPoints = 0;
    int m_normType = kNormSlidingEnergy;
    int m_maxIndex = 0;
    float m_maxMagnitude = 0.0f;
    CKComplex m_maxValue;

    // Buffers only grow, so repeated correlations of one capture length allocate nothing.
    int m_corrCapacity = 0;
    int m_signalCapacity = 0;
    int m_fftCapacity = 0;
    int m_magnitudeCapacity = 0;
    int m_refCapacity = 0;
    int m_refPoints = 0;           // M of the kept reference spectrum
    int m_refSpectrumLength = 0;   // its L; 0 when none is kept
    float* m_magnitude = nullptr;  // K, taken by FindMax
    float m_refScale = 0.0f;       // 1 / reference energy
    float m_outputScale = 1.0f;
    float* m_norm = nullptr;             // K, for the sliding normalisation
    CKComplex* m_output = nullptr;       // K
    float* m_signalEnergy = nullptr;     // signal length, for the sliding normalisation: |s[n]|^2
    float* m_windowEnergy = nullptr;     // signal length: reference energy * window energy
    CKComplex* m_refSpectrum = nullptr;  // L: conjugated reference spectrum
    CKComplex* m_refCopy = nullptr;      // M: the reference whose spectrum is kept
    CKFFT* m_fft = nullptr;
    CWHelperThreads* m_helpers = nullptr;
};
