// A complex FIR filter with real taps and circular edges: the data are taken as one period of a periodic
// signal, so out[i] = sum_k h[k] x[(i - T/2 + k) mod n] for every i, and an odd symmetric filter adds no
// delay. The interpolation stages use it; ApplyInterpolating filters a zero-stuffed signal without
// building it.
#pragma once

#include "core/CKComplex.h"

class CWHelperThreads;
namespace ckfir {
struct BlockKernel;
}

class CKCFIR {
public:
    CKCFIR();
    ~CKCFIR();
    CKCFIR(const CKCFIR&) = delete;
    CKCFIR& operator=(const CKCFIR&) = delete;

    void SetTaps(const float* taps, int numTaps);
    // Threads that share ApplyInterpolating's rows (not owned; null: the calling thread alone). The
    // results do not depend on them.
    void SetHelpers(CWHelperThreads* helpers) { m_helpers = helpers; }
    // Filters n points into the output buffer (n output points).
    void Apply(const CKComplex* in, int n);
    // The same output as Apply on the factor * n points y with y[factor * i] = gain * x[i] and zeros
    // between, computed from the non-zero points only (each phase of the filter sees every factor-th tap).
    // The factor * n results go to out when given (it must not overlap in), else to the output buffer.
    void ApplyInterpolating(const CKComplex* in, int n, int factor, float gain, CKComplex* out = nullptr);

    // Valid until the next Apply or the destruction of the filter.
    CKComplex* GetOutputPtr() const { return m_output; }
    int GetOutputLength() const { return m_outputLength; }
    int GetNumTaps() const { return m_numTaps; }

    // The versions of ApplyInterpolating's inner loop that this processor runs, 0 the portable one and
    // the last the one a filter uses unless told otherwise. Every version gives the same bits.
    static int GetNumKernels();
    // Null for a kernel that is not there.
    static const char* GetKernelName(int kernel);
    void UseKernel(int kernel);

private:
    void CheckApply(const CKComplex* in, int n) const;
    void ReserveOutput(int n);
    // Outputs first .. last - 1 whose taps reach past either end of the data, by explicit wrapping.
    void DoBeginFiltering(const CKComplex* in, int n, int last);
    void DoEndFiltering(const CKComplex* in, int n, int first);
    // Outputs whose taps lie wholly inside the data.
    void DoMiddleFiltering(const CKComplex* in, int first, int last);
    void DoWrappedOutput(const CKComplex* in, int n, int i);

    // One phase of an interpolating filter: output factor * q + p is the dot product of its taps with
    // the non-zero points first + q .. first + q + count - 1 (indices taken modulo n).
    struct Phase {
        const double* taps = nullptr;
        int first = 0;
        int count = 0;
    };
    Phase* ReservePhases(int factor);
    CKComplex WrappedInterpolatedOutput(const Phase* phases, const CKComplex* in, int n, int factor,
                                        float gain, long long o) const;
    void ReserveScaled(int n);
    // Interior rows qBegin .. qEnd - 1 (no wrapping), chunk by chunk; scaled holds a chunk's gain * x
    // widened to double.
    void InterpolateRows(const Phase* phases, int factor, const CKComplex* in, float gain, int minFirst,
                         int maxEnd, int qBegin, int qEnd, double* scaled, CKComplex* out) const;

    CWHelperThreads* m_helpers = nullptr;
    const ckfir::BlockKernel* m_kernel;
    int m_numTaps = 0;
    int m_tapCapacity = 0;
    int m_outputLength = 0;
    int m_outputCapacity = 0;  // the buffers only grow
    int m_scaledCapacity = 0;
    float* m_taps = nullptr;
    CKComplex* m_output = nullptr;
    double* m_scaled = nullptr;     // gain * x widened, one chunk of it per part, for ApplyInterpolating
    double* m_phaseTaps = nullptr;  // the taps regrouped by phase, m_tapCapacity of them
    Phase* m_phases = nullptr;
    int m_phaseCapacity = 0;
};
