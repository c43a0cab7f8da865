// The face of the "Receiver Spectrogram" window: parameters 1 (capture), 2 (visible), 3 (settings
// prefix), 6 (toolbar) and the moves 4 and 5, and its twelve settings keys, each recalled by itself.
#pragma once

#include "app/CWUIImageFace.h"
#include "plotting/CWPlotSpgmWndw.h"

class CWUIPlotSpgm : public CWPlotSpgmWndw, public CWUIImageFace {
public:
    CWImageFrameWndw& Wndw() override { return *this; }
    const char* FaceName() const override { return "CWUIPlotSpgm"; }
    void OnPlotRedraw() override {}
    // The image black and not drawn until the next capture.
    void OnPlotClear() override;

    void SaveSettings(CKAppSettings* settings) override;
    void RecallSettings(CKAppSettings* settings) override;

protected:
    bool ApplySet(CWGetSetData* request) override;
    void DrawAfterSignal() override;
    void ReadParam(CWGetSetData* request) override;
};
