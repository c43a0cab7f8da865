// The spectrogram of one complex capture: a window of odd length, chosen from the resolution bandwidth
// (RBW), slides along the capture one row step at a time, and each windowed segment is evaluated by the
// chirp-z transform at an arbitrary grid of frequencies (relative to the capture's centre). Every window
// lies wholly inside the capture; row i is timed at the centre of its window. The cells are complex
// amplitudes (a tone of amplitude a gives |cell| = a); the caller forms the levels.
#pragma once

#include "core/CKComplex.h"
#include "dsp/CKAltTDSpgmArray.h"

class CKCArrayTD;
class CKCZT;
class CKDSPWindow;

class CKAltTDSpgm : public CKAltTDSpgmArray {
public:
    CKAltTDSpgm();
    ~CKAltTDSpgm();

    // Stores the settings; Compute checks them.
    void SetParameters(bool stepByOne, int desiredRows, int freqPoints, double startFreq, double stopFreq,
                       double timeRange, double rbw);
    void SetDSPWindowShape(int shape);
    int GetDSPWindowShape() const;
    // Copies the samples.
    void SetInputData(const CKComplex* data, int n, double sampleRate, double startTime,
                      double centerFrequency);
    void SetInputData(const CKCArrayTD* input);

    // The row step (samples) that spreads desiredPoints rows over timeRange; at least 1.
    static int CalcTimeStepIncrement(int desiredPoints, double timeRange, double sampleRate);

    void Compute();

    double GetActualRBW() const { return m_actualRBW; }
    double GetTimeResolution() const { return m_timeResolution; }
    int GetWindowLength() const { return m_windowLength; }
    int GetRowStep() const { return m_rowStep; }
    double GetInputCenterFrequency() const { return m_inputCenterFreq; }

private:
    void ReserveSegment(int n);

    bool m_stepByOne = true;
    int m_numInput = 0;
    int m_rowStep = 1;
    int m_desiredRows = 0;
    int m_numFreqPoints = 0;
    int m_windowLength = 0;
    double m_inputSampleRate = 0.0;
    double m_inputStartTime = 0.0;
    double m_inputCenterFreq = 0.0;
    double m_settingStartFreq = 0.0;
    double m_settingStopFreq = 0.0;
    double m_timeRange = 0.0;
    double m_rbw = 0.0;
    double m_actualRBW = 0.0;
    double m_timeResolution = 0.0;

    // The input copy, the segment and the transform are kept between computations and only grow.
    CKComplex* m_input = nullptr;
    int m_inputCapacity = 0;
    CKComplex* m_segment = nullptr;
    int m_segmentCapacity = 0;
    CKDSPWindow* m_window = nullptr;
    CKCZT* m_czt = nullptr;
};
