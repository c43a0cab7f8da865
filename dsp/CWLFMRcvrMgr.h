// The range processor of "LFM Mode". Given the transmitted chirp, a capture of the transmitter monitor
// receiver (Rcvr1) and a capture of the return receiver (Rcvr2), it compresses both captures by correlation
// with the chirp (on a pool of two workers), normalises them to the monitor's correlation peak, takes range
// zero at that peak, turns the return's correlation magnitude into a range profile, resamples it onto the
// requested range axis and finds the range of the strongest return.
//
// Only the engine thread calls it. The engine sets the inputs, the pulse duration and interval and the
// number of range points before each ComputeAll, then reads the outputs.
#pragma once

#include "dsp/CKLFMRcvrMgrSettings.h"
#include "dsp/CWVexoResultsData.h"

class CKCArrayTD;
class CKFArrayLD;
class CKLinearInterp;
class CWCCorrInterpMC;

class CWLFMRcvrMgr {
public:
    // States of ComputeIncremental, and the sub-states of kStateCompute.
    enum {
        kStatePrepare = 1,
        kStateCheckSettings = 2,
        kStateCompute = 3,
        kStateFinish = 4,
        kStateIdle = 5,
    };
    enum {
        kSubStateCheckInputs = 1,
        kSubStateCorrelate = 2,
        kSubStateNormalize = 3,
        kSubStateRangeProfile = 4,
        kSubStateDone = 5,
    };

    CWLFMRcvrMgr();
    ~CWLFMRcvrMgr();
    CWLFMRcvrMgr(const CWLFMRcvrMgr&) = delete;
    CWLFMRcvrMgr& operator=(const CWLFMRcvrMgr&) = delete;

    // Takes the oversample rate, the calibration flag and the equipment type when they differ, and range
    // min, range max and calibration only when each differs by more than 0.1 m. Null does nothing. The
    // values take effect at the next computation.
    void SetParams(const CKLFMRcvrMgrSettings* settings);
    // The current values (with the corrections of the last computation), as a copy.
    CKLFMRcvrMgrSettings GetParams() const;

    // Each empties its copy and, for a non-null input, copies the input into it. On a failure the copy is
    // left empty.
    void SetChirpData(const CKCArrayTD* data);
    void SetXmtrData(const CKCArrayTD* data);
    void SetRcvrData(const CKCArrayTD* data);

    // Set by the engine before each computation.
    void SetPulseDuration(double seconds) { m_pulseDuration = seconds; }
    void SetPulseInterval(double seconds) { m_pulseInterval = seconds; }
    void SetNumRangePoints(int n) { m_numRangePoints = n; }
    // Threads for the correlations, shared between the pool's two jobs; 0 (the default) uses every
    // processor the process may run on. Takes effect at the next computation.
    void SetNumThreads(int threads) { m_numThreads = threads; }
    // The threads each correlation used in the last computation (0 before the first).
    int GetThreadsPerCorrelation() const;
    int GetNumRangePoints() const { return m_numRangePoints; }

    // One whole computation from state 1, with the settings current at its start.
    void ComputeAll();
    // One state or sub-state; true while there is more to do. On an error the state becomes idle.
    bool ComputeIncremental();

    // Outputs, owned by the processor and valid until the next computation. The arrays are null before
    // the first computation (the correlations before the first correlation); the results record is null
    // before the first computation too and is never zeroed afterwards.
    bool IsRangeValid() const { return m_rangeValid; }
    CKCArrayTD* GetXmtrCorrPtr() const { return m_xmtrCorr; }
    CKCArrayTD* GetRcvrCorrPtr() const { return m_rcvrCorr; }
    CKFArrayLD* GetRangeProfilePtr() const { return m_rangeProfile; }
    CKFArrayLD* GetRangeProfiledBPtr() const { return m_rangeProfiledB; }
    CKFArrayLD* GetRawProfilePtr() const { return m_rawProfile; }
    const CWVexoResultsData* GetResultsPtr() const { return m_results; }

    int GetXmtrPeakIndex() const { return m_xmtrPeakIndex; }
    float GetRangeStep() const { return m_rangeStep; }
    float GetPathFactor() const { return m_pathFactor; }
    int GetState() const { return m_state; }
    int GetSubState() const { return m_subState; }

private:
    void Prepare();
    void CheckSettings();
    void CheckInputs();
    void Correlate();
    void Normalize();
    void MakeRangeProfile();
    // Whether the monitor's correlation peak at index, found without a whole interval clear of the
    // interpolation's edges, tops its lobe clear of them and the capture holds the whole chirp there.
    bool IsWholePulseAt(int index) const;
    // Whether the range window would lie within the return's correlation from its first point.
    bool CaptureCouldHoldWindow() const;
    // Ends the computation with the range the window asks for and the most the capture covers.
    [[noreturn]] void ThrowWindowBeyondCapture() const;
    // The delay of the return's correlation peak after the monitor's, searched on the raw profile
    // within the range window.
    double FindTimeDelay() const;
    // Copies data (or nothing) into *copy, creating it when missing.
    static void SetCopy(CKCArrayTD** copy, const CKCArrayTD* data);

    bool m_rangeValid = false;
    bool m_useRangeCal = false;
    int m_oversampleRate = 0;
    int m_numRangePoints = 0;
    int m_numThreads = 0;
    int m_xmtrPeakIndex = 0;
    float m_rangeMin = 0.0f;
    float m_rangeMax = 200.0f;
    float m_rangeStep = 0.0f;
    float m_rangeCal = 0.0f;
    float m_pathFactor = 2.0f;
    double m_pulseDuration = 0.0;
    double m_pulseInterval = 0.0;
    int m_equipmentType = kLFMEquipmentAntennas;
    CKCArrayTD* m_chirp = nullptr;
    CKCArrayTD* m_xmtrData = nullptr;
    CKCArrayTD* m_rcvrData = nullptr;
    int m_state = kStateIdle;
    int m_subState = 0;
    CWVexoResultsData* m_results = nullptr;
    // The correlator's outputs (owned by its jobs), normalised in place; null before the first correlation.
    CKCArrayTD* m_xmtrCorr = nullptr;
    CKCArrayTD* m_rcvrCorr = nullptr;
    CKFArrayLD* m_rangeProfile = nullptr;
    CKFArrayLD* m_rangeProfiledB = nullptr;
    CKFArrayLD* m_rawProfile = nullptr;
    CWCCorrInterpMC* m_correlator = nullptr;
    CKLinearInterp* m_resampler = nullptr;
};
