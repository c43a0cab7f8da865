// The face of the "Transmitter Correlation" and "Receiver Correlation" windows: the x/y parameters and
// keys, and the notation parameters 7 to 9.
#pragma once

#include "app/CWUIPlotFace.h"
#include "plotting/CWPlotCorrWndw.h"

class CWUIPlotCorr : public CWPlotCorrWndw, public CWUIPlotFace {
public:
    CWPlot2DToolWndw& Wndw() override { return *this; }
    const char* FaceName() const override { return "CWUIPlotCorr"; }
    void OnPlotRedraw() override { DrawPlot(); }
    void OnPlotClear() override { ClearPlot(); }

protected:
    bool ApplySet(CWGetSetData* request) override;
    // A CKCArrayTD as an indexed pointer (index 0), copied only while the window is visible.
    bool ApplyInput(CWGetSetData* request) override;
    int GetPlotTypeValue() override { return plotType; }
    void SetPlotTypeValue(int type) override { SetPlotType(type); }
};
