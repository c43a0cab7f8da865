// The plot-window threads of the waveform, correlation and range windows.
#pragma once

#include "app/CWUIPlotThread.h"

// "Transmitter Waveform" and "Receiver Waveform": axes and plot types named I and Q.
class CWUIPlotIQThread : public CWUIPlotThread {
public:
    explicit CWUIPlotIQThread(const wchar_t* title) : CWUIPlotThread("CWUIPlotIQThread", title) {}

protected:
    std::unique_ptr<CWUIPlotFace> MakeFace() override;
    void AfterCreate(CWUIPlotFace& face) override;
};

// "Transmitter Correlation" and "Receiver Correlation": linear magnitude on a fixed 0 to 1 scale.
class CWUIPlotCorrThread : public CWUIPlotThread {
public:
    explicit CWUIPlotCorrThread(const wchar_t* title) : CWUIPlotThread("CWUIPlotCorrThread", title) {}

protected:
    std::unique_ptr<CWUIPlotFace> MakeFace() override;
};

// "Radar Range".
class CWUIPlotRadarRangeThread : public CWUIPlotThread {
public:
    explicit CWUIPlotRadarRangeThread(const wchar_t* title)
        : CWUIPlotThread("CWUIPlotRadarRangeThread", title) {}

protected:
    std::unique_ptr<CWUIPlotFace> MakeFace() override;
};
