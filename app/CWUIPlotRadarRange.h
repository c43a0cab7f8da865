// The face of the "Radar Range" window: parameters 1 to 5 (no toolbar parameter) and the x/y settings
// keys without a plot type.
#pragma once

#include "app/CWUIPlotFace.h"
#include "plotting/CWPlotRadarRangeWndw.h"

class CWUIPlotRadarRange : public CWPlotRadarRangeWndw, public CWUIPlotFace {
public:
    CWPlot2DToolWndw& Wndw() override { return *this; }
    const char* FaceName() const override { return "CWUIPlotRadarRange"; }
    void OnPlotRedraw() override { DrawPlot(); }
    void OnPlotClear() override { ClearPlot(); }

protected:
    // A CKFArrayLD as a plain pointer, copied only while the window is visible.
    bool ApplyInput(CWGetSetData* request) override;
    bool HasToolbarParam() const override { return false; }
    bool HasPlotType() const override { return false; }
};
