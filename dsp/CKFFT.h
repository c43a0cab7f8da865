// The complex single-precision FFT: any number of points, zero-padded to the next power of two L,
// forward unscaled, inverse scaled by 1/L. Transform plans are shared by the whole process (one per
// length, direction and thread count, made under one lock, since the planner is not thread-safe while
// executing a plan is; see CKFFTPlans.cpp for measured plans), so objects are cheap to create and many
// threads may transform at once, each with its own CKFFT object.
#pragma once

#include <filesystem>

#include "core/CKComplex.h"

enum CKFFTDirection {
    kFFTForward = 1,
    kFFTInverse = 2,
};

class CKFFT {
public:
    CKFFT();
    ~CKFFT();
    CKFFT(const CKFFT&) = delete;
    CKFFT& operator=(const CKFFT&) = delete;

    // Transforms n points zero-padded to L = NextPowerOfTwo(n); the L result points are in the object's
    // output buffer (GetOutputPtr), valid until the next Compute or the destruction of the object.
    // The direction is kFFTForward or kFFTInverse.
    void Compute(const CKComplex* in, int n, int direction);
    // n must itself be a power of two; the result replaces the n points.
    void ComputeInPlace(CKComplex* data, int n, int direction);

    // With false, the inverse leaves out its 1/L: a caller that scales the result anyway folds 1/L into
    // its own pass instead of paying a second one over the data. True by default.
    void SetInverseScaled(bool scaled) { m_inverseScaled = scaled; }

    // Threads per transform (FFTW's own) for lengths where they pay; 1 by default. The result agrees with
    // one thread's within rounding.
    void SetNumThreads(int threads) { m_threads = threads < 1 ? 1 : threads; }
    // The threads a transform of this length uses.
    int ThreadsFor(int length) const;

    CKComplex* GetOutputPtr() const { return m_output; }
    int GetNumInputPoints() const { return m_numPoints; }  // n of the last Compute
    int GetLength() const { return m_length; }             // L of the last Compute

    // The smallest power of two not below n; 1 for n up to 1. Above 2^30 there is none in an int: error.
    static int NextPowerOfTwo(int n);

    // The process-wide plan for one length (a power of two) and direction, made at the first request
    // and kept until the process ends. Opaque; exposed so that callers can verify plans are shared.
    static const void* GetPlan(int length, int direction);
    // The number of plans made so far in the process.
    static int GetPlanCount();

    // Measured plans. The application calls UseWisdomFile once at start-up with a file in its user
    // directory: the file's wisdom is loaded (a missing, empty, unreadable, corrupt or foreign file is
    // ignored: false), and from then on every size served with an estimated plan is measured on a
    // background thread, swapped in when ready and saved to the file (written whole, then renamed).
    // A size the wisdom holds is planned with measured quality at once, without measuring.
    static bool UseWisdomFile(const std::filesystem::path& path);
    static bool LoadWisdom(const std::filesystem::path& path);
    static bool SaveWisdom(const std::filesystem::path& path);
    // Blocks until the background measurer has nothing left to do (returns at once when it never started).
    static void WaitForMeasuredPlans();
    static bool IsPlanMeasured(int length, int direction, int threads = 1);

private:
    void Reserve(int length);

    bool m_inverseScaled = true;
    int m_threads = 1;
    int m_numPoints = 0;
    int m_length = 0;
    int m_capacity = 0;  // points held by both buffers; they only grow
    CKComplex* m_input = nullptr;
    CKComplex* m_output = nullptr;
};
