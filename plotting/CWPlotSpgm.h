// The computation and image of the spectrogram window: it keeps its own copy of the samples it was
// given, computes the time-frequency grid at the image's resolution (one grid cell per image pixel) and
// writes each time row as dBm into the image through the colour map. Row 0 is the bottom of the image,
// so time runs upward.
#pragma once

#include <cstdint>
#include <memory>

#include "core/CKCArrayTD.h"
#include "dsp/CKAltTDSpgm.h"
#include "plotting/CWBitmap.h"
#include "plotting/CWColorMap.h"

class CWPlotSpgm {
public:
    CWPlotSpgm();

    // "Invalid number of time points." / "Invalid number of frequency points."; an unchanged size does
    // nothing, another sizes grid and image and clears computed.
    void SetNumPoints(int timePoints, int freqPoints);
    // Copies the samples and takes their centre frequency. Null: code 3.
    void SetInputData(const CKCArrayTD* input);
    // The grid from the input (nothing without one); sets computed.
    void ComputeSpgm();
    // The grid as dBm (floor -200) into the image, row by row; nothing until computed. Sets drawn.
    void DrawSpgm();

    bool autoFreq = true;
    bool autoRBW = true;
    bool computed = false;
    bool drawn = false;
    bool stepByOne = true;
    int32_t numTimePoints = 0;
    int32_t numFreqPoints = 0;
    float powerMin = -50.0f;
    float powerMax = 10.0f;
    double timeRange = 1e-4;
    double startFreq = 0.0;
    double stopFreq = 0.0;
    double rbw = 1e4;
    double centerFreq = 0.0;
    double timeStart = 0.0;
    double timeStop = 0.0;
    double timeSpan = 0.0;
    int32_t dspWindow = 7;
    std::unique_ptr<CKCArrayTD> inputData;
    CWBitmap bitmap;
    CWColorMap colorMap;
    CKAltTDSpgm spectrogram;
};
