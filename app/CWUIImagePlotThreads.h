// The plot-window threads of the two image windows.
#pragma once

#include "app/CWUIPlotThread.h"

// "Receiver Spectrogram": its face gets its settings prefix from the main window.
class CWUIPlotSpgmThread : public CWUIImagePlotThread {
public:
    explicit CWUIPlotSpgmThread(const wchar_t* title) : CWUIImagePlotThread("CWUIPlotSpgmThread", title) {}

protected:
    std::unique_ptr<CWUIImageFace> MakeFace() override;
};

// "Scrolling Radar Range": the fixed "PlotScrlRange:" keys, clear is "Reset Scrolling".
class CWUIPlotScrlRadarRangeThread : public CWUIImagePlotThread {
public:
    explicit CWUIPlotScrlRadarRangeThread(const wchar_t* title)
        : CWUIImagePlotThread("CWUIPlotScrlRadarRangeThread", title) {}

protected:
    std::unique_ptr<CWUIImageFace> MakeFace() override;
};
