// The face of the "Transmitter Waveform" and "Receiver Waveform" windows: the time-domain window with
// the parameters, settings keys and prefix the other threads use.
#pragma once

#include "app/CWUIPlotFace.h"
#include "plotting/CWPlotCTDWndw.h"

class CWUIPlotIQ : public CWPlotCTDWndw, public CWUIPlotFace {
public:
    CWPlot2DToolWndw& Wndw() override { return *this; }
    const char* FaceName() const override { return "CWUIPlotIQ"; }
    void OnPlotRedraw() override { DrawPlot(); }
    void OnPlotClear() override { ClearPlot(); }

protected:
    // A CKCArrayTD as an indexed pointer (index 0), copied only while the window is visible.
    bool ApplyInput(CWGetSetData* request) override;
    int GetPlotTypeValue() override { return plotType; }
    void SetPlotTypeValue(int type) override { SetPlotType(type); }
};
