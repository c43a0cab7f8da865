// The face of the "Scrolling Radar Range" window: its own parameters 1 to 5 (profile, visibility, move,
// limit rectangle, number of range points) and its settings keys under the fixed prefix of its row in the
// window table ("PlotScrlRange:").
#pragma once

#include "app/CWUIImageFace.h"
#include "plotting/CWScrlRadarRangeWndw.h"

class CWUIPlotScrlRadarRange : public CWScrlRadarRangeWndw, public CWUIImageFace {
public:
    CWImageFrameWndw& Wndw() override { return *this; }
    const char* FaceName() const override { return "CWUIPlotScrlRadarRange"; }
    void OnPlotRedraw() override {}
    // "Reset Scrolling".
    void OnPlotClear() override;

    void SaveSettings(CKAppSettings* settings) override;
    void RecallSettings(CKAppSettings* settings) override;

protected:
    bool ApplySet(CWGetSetData* request) override;
    void DrawAfterSignal() override { Redraw(); }
    // The visibility and the number of range points.
    void ReadParam(CWGetSetData* request) override;
    int MoveWindowParam() const override;
    int LimitRectParam() const override;
};
