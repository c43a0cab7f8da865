// The averaged power spectrum of one complex capture: overlapping segments of a window length chosen
// from the resolution bandwidth (RBW), each windowed (Gaussian, -100 dB sidelobes) and evaluated at an
// arbitrary grid of frequencies by the chirp-z transform; the segment powers are averaged. The samples
// are volts, so the result is watts per frequency point (|x|^2 / 100).
// Compute writes the values it actually used (limits, RBW, number of frequencies and averages) back into
// the settings, where the getters return them.
#pragma once

class CKCArrayTD;
class CKCZT;
class CKDSPWindow;
class CKFArrayFD;
struct CKComplex;

class CKAvgSpectrum {
public:
    CKAvgSpectrum();
    ~CKAvgSpectrum();
    CKAvgSpectrum(const CKAvgSpectrum&) = delete;
    CKAvgSpectrum& operator=(const CKAvgSpectrum&) = delete;

    void SetAutoNumFreqs(bool on) { m_autoNumFreqs = on; }
    bool GetAutoNumFreqs() const { return m_autoNumFreqs; }
    void SetAutoNumAverages(bool on) { m_autoNumAverages = on; }
    bool GetAutoNumAverages() const { return m_autoNumAverages; }
    void SetAutoRBW(bool on) { m_autoRBW = on; }
    bool GetAutoRBW() const { return m_autoRBW; }
    void SetFullSpan(bool on) { m_fullSpan = on; }
    bool GetFullSpan() const { return m_fullSpan; }
    void SetNumFreqs(int n) { m_numFreqs = n; }
    int GetNumFreqs() const { return m_numFreqs; }
    void SetNumAverages(int n) { m_numAverages = n; }
    int GetNumAverages() const { return m_numAverages; }
    // Hz relative to the capture's centre frequency.
    void SetFreqLimits(double start, double stop) {
        m_startFreq = start;
        m_stopFreq = stop;
    }
    double GetStartFreq() const { return m_startFreq; }
    double GetStopFreq() const { return m_stopFreq; }
    void SetRBW(double hz) { m_rbw = hz; }
    double GetRBW() const { return m_rbw; }
    double GetFreqStep() const { return m_freqStep; }
    double GetActualRBW() const { return m_actualRBW; }
    double GetNoiseBW() const { return m_noiseBW; }
    int GetWindowLength() const { return m_windowLength; }
    int GetSegmentHop() const { return m_hop; }  // samples between the starts of two segments

    // The caller's capture; not owned, and read only during Compute.
    void SetInputData(CKCArrayTD* input) { m_input = input; }
    void Compute();
    // Owned by the object; valid until the next Compute. Null before the first.
    CKFArrayFD* GetOutput() const { return m_output; }

private:
    void ReserveBuffers(int segmentLength, int numFreqs);

    bool m_autoNumFreqs = true;
    bool m_autoNumAverages = true;
    bool m_autoRBW = true;
    bool m_fullSpan = true;
    int m_numFreqs = 0;
    int m_numAverages = 0;
    double m_startFreq = 0.0;
    double m_stopFreq = 0.0;
    double m_freqStep = 0.0;
    double m_rbw = 0.0;
    double m_noiseBW = 0.0;
    double m_actualRBW = 0.0;
    int m_windowLength = 0;
    int m_hop = 0;

    // Working storage, grown when too small and never shrunk.
    CKComplex* m_segment = nullptr;
    int m_segmentCapacity = 0;
    float* m_power = nullptr;
    float* m_powerSum = nullptr;
    int m_freqCapacity = 0;

    CKCArrayTD* m_input = nullptr;
    CKFArrayFD* m_output = nullptr;
    CKDSPWindow* m_window = nullptr;
    CKCZT* m_czt = nullptr;
};
