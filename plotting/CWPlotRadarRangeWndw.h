// The "Radar Range" window: the latest range profile (levels in dB over range in metres), with a marker
// that snaps to the range bins.
#pragma once

#include <memory>

#include "core/CKFArrayLD.h"
#include "plotting/CWPlot2DToolWndw.h"

class CWPlotRadarRangeWndw : public CWPlot2DToolWndw {
public:
    CWPlotRadarRangeWndw();
    ~CWPlotRadarRangeWndw() override;

    // "Null pointer to input data." / "Invalid number of input points."; otherwise keeps a copy.
    void SetData(const CKFArrayLD* data);
    void DrawPlot();
    void ClearPlot();
    void SnapMarkerToData() override;

    double rangeStart = 0.0;
    double rangeStep = 0.0;
    std::unique_ptr<CKFArrayLD> input;

protected:
    void OnKeyDown(uint32_t key) override;

private:
    void PlaceMarkerAt(int bin);
};
