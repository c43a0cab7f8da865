// The measurement engine: it has the data manager read the input file's waveform, has the instrument
// manager transmit it cyclically and capture the receivers, hands the captures to the plot windows and,
// in "LFM Mode", has its range processor compress the return into a range profile for the correlation,
// range and results windows. It does one step per call of Execute, so that its thread serves stop, pause,
// parameter requests and the settings chain between steps. Only the engine thread touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/CWVexoEngineSettings.h"
#include "dsp/CKLFMRcvrMgrSettings.h"
#include "dsp/CWVexoResultsData.h"

class CKAppSettings;
class CKCaptureRecord;
class CKCArrayTD;
class CKFArrayLD;
class CKFileInfo;
class CKModFileInfo;
class CWGetSetData;
class CWLFMRcvrMgr;

class CWVexoEngine {
public:
    enum {
        kStepInitialize = 1,
        kStepRunSetUp = 2,
        kStepIterate = 3,
        kStepEndOfRun = 4,
        kStepIdle = 5,
    };
    enum {
        kSubStepTransmitSetUp = 1,
        kSubStepAcquire = 2,
        kSubStepHandOutCaptures = 3,
        kSubStepEndOfSpectrum = 4,
        kSubStepRangeComputation = 5,
        kSubStepHandOutRange = 6,
        kSubStepEndOfIteration = 7,
    };

    CWVexoEngine();
    ~CWVexoEngine();
    CWVexoEngine(const CWVexoEngine&) = delete;
    CWVexoEngine& operator=(const CWVexoEngine&) = delete;

    // Performs one step; true while the engine has more to do. A failing step ends the run (the input
    // file is closed, the transceiver disconnected, the status cleared, the engine idle) and passes the
    // error on.
    bool Execute();

    // The handlers' parts that touch the engine. A start clears the stop request and the pause when it is
    // served, not when its first step runs: a stop or a pause that comes after it, however soon, holds for
    // the run it begins. A settings change that restarts a run clears neither: the user's last command
    // still holds for the restarted run.
    void BeginRun() {
        m_step = kStepInitialize;
        m_stopRequest = false;
        m_paused = false;
    }
    void RequestStop() {
        m_stopRequest = true;
        m_paused = false;
    }
    void SetPaused(bool paused) { m_paused = paused; }

    // Parameter requests. GetParam and SetParam store an error in the request and signal it in every
    // case; SetParamNoWait deletes the request, also when it fails, and passes the error on.
    void GetParam(CWGetSetData* request);
    void SetParam(CWGetSetData* request);
    void SetParamNoWait(CWGetSetData* request);

    // The "LFMRcvr:" keys of the range processor, then the "Engine:" keys.
    void SaveSettings(CKAppSettings* settings);
    // Both groups from fresh records with their defaults, so that a missing key restores its default.
    void RecallSettings(CKAppSettings* settings);

    // Applies the groups whose valid flags are set; a change of the repeat settings restarts a run that is
    // going at its next step, and is only kept for the next start otherwise. Null does nothing.
    void SetRepeatType(const CWVexoEngineSettings* settings);

    // Posts the text to a status pane of the main window; nothing for a null or empty text.
    static void ShowStatusText(const wchar_t* text, int pane);
    static void ClearStatus();

    // The current values of both groups, both flags set.
    CWVexoEngineSettings GetSettings() const;

    int GetStep() const { return m_step; }
    // The milliseconds until the pace of a "Continuous Paced" run allows the next acquisition, while the
    // run waits for it at the end of an iteration; 0 otherwise (also while paused or asked to stop).
    uint32_t GetPaceLeft() const;

private:
    void Initialize();
    void RunSetUp();
    void TransmitSetUp();
    void Acquire();
    void HandOutCaptures();
    void ComputeRange();
    void HandOutRange();
    // The range resolution and maximum range of the results record, on the path of the range at peak.
    void SetPathLimits();
    bool EndOfIteration();
    void EndOfRun();
    void EndAfterError();
    void CopyCapture(int rcvrIndex, CKCArrayTD* copy);

    int m_xmtrIndex = 0;
    int m_rcvr1Index = 0;
    int m_rcvr2Index = 1;
    int m_rcvrType = kRcvrTypeLFM;
    int64_t m_numSamples = 0;
    double m_sampleRate = 0.0;
    double m_pulseDuration = 0.0;
    double m_pulseInterval = 0.0;
    int m_repeatNumber = 1000;
    int m_iterationCount = 0;
    uint32_t m_timingStartTick = 0;
    uint32_t m_timingEndTick = 0;
    uint32_t m_pacingTick = 0;
    int m_repeatType = kRepeatTypeSingle;
    float m_repeatPace = 1.0f;
    uint32_t m_firstAcquisitionTick = 0;
    uint32_t m_acquisitionTick = 0;
    bool m_settingsChanged = false;
    bool m_paused = false;
    bool m_stopRequest = false;
    int m_step = kStepIdle;
    int m_subStep = 0;
    // The timing text of a "Timed Fixed Number" run: shown once the run has ended, so that the board
    // does not go on transmitting while the box waits for the user.
    std::string m_timingText;
    std::unique_ptr<wchar_t[]> m_textBuffer;
    std::unique_ptr<CKFileInfo> m_fileInfo;
    std::unique_ptr<CKModFileInfo> m_modFileInfo;
    std::unique_ptr<CKCaptureRecord> m_captureRecord;
    std::unique_ptr<CWVexoResultsData> m_results;
    std::unique_ptr<CKCArrayTD> m_chirp;
    std::unique_ptr<CKCArrayTD> m_rcvr1Data;
    std::unique_ptr<CKCArrayTD> m_rcvr2Data;
    std::unique_ptr<CKCArrayTD> m_xmtrCorr;
    std::unique_ptr<CKCArrayTD> m_rcvrCorr;
    std::unique_ptr<CKFArrayLD> m_rangeProfile;
    std::unique_ptr<CWLFMRcvrMgr> m_rangeProcessor;
};
