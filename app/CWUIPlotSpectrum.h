// The face of the "Receiver Spectrum" window: parameters 1 to 9 (the span, 3, a double), the keep-visible
// flag, and the spectrum and measurement settings under "PlotRcvrSpectrum:". A recall reproduces the saved
// file in one pass: the measurement going off is switched off before the one going on.
#pragma once

#include "app/CWUIPlotFace.h"
#include "plotting/CWPlotSAWndw.h"

class CWUIPlotSpectrum : public CWPlotSAWndw, public CWUIPlotFace {
public:
    CWPlot2DToolWndw& Wndw() override { return *this; }
    const char* FaceName() const override { return "CWUIPlotSpectrum"; }
    void OnPlotRedraw() override { DrawPlot(); }
    // The clear message forgets the capture and its spectrum and restarts the measurement averages.
    void OnPlotClear() override;
    void OnRecallReset() override { ClearDatasets(); }

    void SaveSettings(CKAppSettings* settings) override;
    void RecallSettings(CKAppSettings* settings) override;

protected:
    bool ApplySet(CWGetSetData* request) override;
    // A CKCArrayTD as a plain pointer, copied only while the window is visible.
    bool ApplyInput(CWGetSetData* request) override;
    void DrawAfterSignal() override;
    // The visibility, the keep-visible flag and the toolbar.
    void ReadParam(CWGetSetData* request) override;
    int MoveWindowParam() const override;
    int LimitRectParam() const override;

private:
    std::wstring BandKey(int band, const wchar_t* name) const;
    void SaveKeys(CKAppSettings* settings);
    void RecallKeys(CKAppSettings* settings);
    void RecallACPRBands(CKAppSettings* settings);
    void RecallPiBBands(CKAppSettings* settings);
};
