// Correlates a signal with a reference of the same sample rate over every full-overlap lag and raises the
// correlation's sample rate by an integer factor. The pulse compression of the radar runs one per capture.
#pragma once

class CKCArrayTD;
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

    // The output holds K * rate points at the signal's rate times the rate, time origin 0 (lag 0).
    void Compute();
    // Owned; null before the first computation; valid until the next one.
    CKCArrayTD* GetOutputPtr() const { return m_output; }
    CKCorrelate* GetCorrelator() const { return m_correlate; }

private:
    CKCArrayTD* m_signal = nullptr;
    CKCArrayTD* m_reference = nullptr;
    CKCArrayTD* m_output = nullptr;
    CKCorrelate* m_correlate = nullptr;
    CKCInterpolate* m_interpolate = nullptr;
};
