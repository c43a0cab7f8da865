/*
 * Plots one stored range profile as a single dataset. SetData validates the input and keeps a
 * copy, DrawPlot rebuilds the dataset from that copy with the array's start and delta as the range
 * axis, and ClearPlot drops both. The marker stays on range bins: SnapMarkerToData moves it to the
 * bin nearest its x after each draw, and arrow keys step it bin by bin, both through
 * PlaceMarkerAt. Each method that catches a thrown CKError pointer adds its own name to the
 * error's call stack and rethrows it.
 */
#include "plotting/CWPlotRadarRangeWndw.h"

#include "core/CKError.h"

CWPlotRadarRangeWndw::CWPlotRadarRangeWndw() : CWPlot2DToolWndw(kToolKindXYMaxMin) {}

CWPlotRadarRangeWndw::~CWPlotRadarRangeWndw() = default;

void CWPlotRadarRangeWndw::SetData(const CKFArrayLD* data) {
    try {
        if (!data)
            throw new CKError("Null pointer to input data.");
        if (data->GetNumPoints() <= 0 || !data->GetData())
            throw new CKError("Invalid number of input points.");
        // input takes ownership of what MakeCopy returns and releases any earlier copy.
        input.reset(data->MakeCopy());
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotRadarRangeWndw::SetData");
        throw;
    }
}

void CWPlotRadarRangeWndw::DrawPlot() {
    try {
        // Without stored data, DrawPlot leaves the plot as it is.
        if (!input || !input->GetData() || input->GetNumPoints() <= 0)
            return;
        ClearLabels();
        legendOn = false;
        SetNumDatasets(1);
        // These are kept so a bin index maps back to a range as bin * rangeStep + rangeStart. For
        // example, start 0 and step 1.5 put bin 4 at 6.0.
        rangeStart = input->GetStart();
        rangeStep = input->GetDelta();
        std::unique_ptr<CKFArray> range(input->MakeCopyOfLength());
        SetDatasetData(range->GetData(), input->GetData(), input->GetNumPoints(), 1);
        xAxisType = 5;
        yAxisType = 13;
        xLog = yLog = false;
        // Snapping before Redraw puts the marker's x and y on a bin of the new profile.
        SnapMarkerToData();
        Redraw();
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotRadarRangeWndw::DrawPlot");
        throw;
    }
}

void CWPlotRadarRangeWndw::ClearPlot() {
    try {
        input.reset();
        ClearDatasets();
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotRadarRangeWndw::ClearPlot");
        throw;
    }
}

void CWPlotRadarRangeWndw::PlaceMarkerAt(int bin) {
    markerX = bin * rangeStep + rangeStart;
    markerY = dataset[0].yFloat[static_cast<size_t>(bin)];
    markerComplex = false;
}

void CWPlotRadarRangeWndw::SnapMarkerToData() {
    if (!markerOn)
        return;
    int k = NearestSample(markerX, rangeStart, rangeStep);
    // A negative index means no bin matches the marker's x, so the marker is hidden.
    if (k < 0)
        markerOn = false;
    else
        PlaceMarkerAt(k);
}

void CWPlotRadarRangeWndw::OnKeyDown(uint32_t key) {
    if (!markerOn)
        return;
    int k = ArrowSample(key, rangeStart, rangeStep);
    // A negative result leaves the marker where it is and skips the redraw.
    if (k < 0)
        return;
    PlaceMarkerAt(k);
    Redraw();
}
