// The chirp-z transform (Bluestein): the Fourier sum of N equally spaced time samples at M arbitrary
// equally spaced frequencies (type 1), or the inverse sum of M frequency points at N equally spaced
// times (type 2), with two FFTs of length NextPowerOfTwo(N + M) per computation.
//   type 1: out[k] = (1/N) sum_n x[n] exp(-j 2 pi (f0 + k df)(t0 + n dt)),  k = 0 .. M-1
//   type 2: out[n] =       sum_k X[k] exp(+j 2 pi (f0 + k df)(t0 + n dt)),  n = 0 .. N-1
// Calling order: SetTimeParameters, SetFreqParameters, Initialize(type), then Compute any number of times.
#pragma once

#include "core/CKComplex.h"

class CKFFT;

enum CKCZTType {
    kCZTTimeToFreq = 1,
    kCZTFreqToTime = 2,
};

class CKCZT {
public:
    CKCZT();
    ~CKCZT();
    CKCZT(const CKCZT&) = delete;
    CKCZT& operator=(const CKCZT&) = delete;

    // Store the grids only; a failed setter leaves the stored grid unchanged.
    void SetTimeParameters(double t0, double dt, int N);  // N at least 2
    void SetFreqParameters(double f0, double df, int M);  // M at least 1
    // Builds the chirp tables for the stored grids and the type. Repeating it with unchanged grids and
    // type keeps the tables already built.
    void Initialize(int type);
    // in holds GetInputLength() points; the result, GetOutputLength() points, is in GetOutputPtr(),
    // owned by the object and valid until the next Initialize or Compute.
    void Compute(const CKComplex* in);

    CKComplex* GetOutputPtr() const { return m_output; }
    bool IsInitialized() const { return m_initialized; }
    int GetInputLength() const { return m_inputLength; }
    int GetOutputLength() const { return m_outputLength; }
    int GetFFTLength() const { return m_fftLength; }

private:
    void ClearArrays();
    void ComputeUArray(double a, double b);
    void ComputeVArray(double a);
    void ComputeWArray(double a, double c, double d, float s);
    void Reserve(int inputLength, int outputLength, int fftLength);

    bool m_initialized = false;
    int m_N = 0;
    int m_M = 0;
    int m_fftLength = 0;
    int m_inputLength = 0;
    int m_outputLength = 0;
    double m_t0 = 0.0;
    double m_dt = 0.0;
    double m_f0 = 0.0;
    double m_df = 0.0;

    // The grid and type the tables were built for.
    bool m_tablesValid = false;
    double m_builtT0 = 0.0, m_builtDt = 0.0, m_builtF0 = 0.0, m_builtDf = 0.0;
    int m_builtN = 0, m_builtM = 0, m_builtType = 0;

    CKFFT* m_fft = nullptr;
    // Owned buffers; they only grow, so repeated set-ups of one size allocate nothing.
    int m_outputCapacity = 0, m_uCapacity = 0, m_vCapacity = 0, m_wCapacity = 0, m_workCapacity = 0;
    CKComplex* m_output = nullptr;  // output length
    CKComplex* m_U = nullptr;       // input length
    CKComplex* m_V = nullptr;       // L
    CKComplex* m_W = nullptr;       // output length
    CKComplex* m_work = nullptr;    // L
};
