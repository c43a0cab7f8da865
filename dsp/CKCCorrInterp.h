// Correlates a signal with a reference of the same sample rate over every full-overlap lag and raises the
// correlation's sample rate by an integer factor. The pulse compression of the radar runs one per capture.
#pragma once

#include <memory>

class CKCArrayTD;
class CWHelperThreads;
class CKCInterpolate;
class CKCorrelate;

class CKCCorrInterp {
public:
    CKCCorrInterp();
    ~CKCCorrInterp();
    CKCCorrInterp(const CKCCorrInterp&) = delete;
    CKCCorrInterp& operator=(const CKCCorrInterp&) = delete;

    // The caller's arrays, not owned; they must stay untouched during Compute.
    void SetSignal(CKCArrayTD* signal) { m_signal = signal; }
    void SetReference(CKCArrayTD* reference) { m_reference = reference; }
    void SetNormalizationType(int type);
    // False when the rate is not a product of the factors 2, 3, 5 and 7.
    bool SetInterpolationRate(int rate);

    // Threads for this correlation's transforms, interpolation, peak search and scaling (1 by default);
    // the output is that of one thread (the transforms' within rounding).
    void SetNumThreads(int threads);
    // With seconds > 0, Compute also finds the largest magnitude among n = round(output rate * seconds)
    // points of the output: the n from the first that the interpolation's edges do not reach, when the
    // output holds them clear of both edges; otherwise the first n (all when fewer).
    void SetPeakSearchDuration(double seconds) { m_peakSearchDuration = seconds; }
    int GetPeakIndex() const { return m_peakIndex; }
    float GetPeakMagnitude() const { return m_peakMagnitude; }
    // Whether the last search spanned the whole duration clear of both edges, and one past the last
    // point it searched. Where it did not, its largest magnitude may be the flank of a peak beyond the
    // span, or a peak drawn out of place by the other end: the caller judges it.
    bool IsPeakSearchClear() const { return m_peakSearchClear; }
    int GetPeakSearchEnd() const { return m_peakSearchEnd; }
    // The interpolation's edge points at each end of the output (CKCInterpolate::GetEdgePoints).
    int GetEdgePoints() const;
    // Multiplies the output by scale and, with magnitudes, writes the magnitudes of the scaled points
    // from `from` on into it (output length - from floats), in one pass.
    void ScaleOutput(float scale, int from, float* magnitudes);

    // The output holds K * rate points at the signal's rate times the rate, time origin 0 (lag 0).
    void Compute();
    // Owned; null before the first computation; valid until the next one.
    CKCArrayTD* GetOutputPtr() const { return m_output; }

private:
    // The largest magnitude among the n points from first.
    void FindPeak(int first, int n);

    CKCArrayTD* m_signal = nullptr;
    CKCArrayTD* m_reference = nullptr;
    CKCArrayTD* m_output = nullptr;
    CKCorrelate* m_correlate = nullptr;
    CKCInterpolate* m_interpolate = nullptr;
    std::unique_ptr<CWHelperThreads> m_helpers;
    int m_threads = 1;
    double m_peakSearchDuration = 0.0;
    int m_peakIndex = 0;
    float m_peakMagnitude = 0.0f;
    bool m_peakSearchClear = false;
    int m_peakSearchEnd = 0;
};
