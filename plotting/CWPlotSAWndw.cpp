/*
 * Turns captured time-domain data into the plotted spectrum and its band measurements. SetData
 * keeps a copy of the capture. ComputeSpectrum runs the averaged-spectrum engine on that copy,
 * optionally averages successive traces, converts the result to floored dBm for display, resnaps
 * the marker and, for whichever of ACPR or power in a band is on, runs the measurement and
 * rebuilds the hatched background blocks. DrawPlot then loads the display spectrum into the plot
 * along with its RBW and span notations. Popup commands open the settings dialogs or reset the
 * averages.
 */
#include "plotting/CWPlotSAWndw.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/CKArrayMath.h"
#include "core/CKCArrayTD.h"
#include "core/CKDArray.h"
#include "core/CKError.h"
#include "core/CKFArrayFD.h"
#include "core/CKScalar.h"
#include "dsp/CKACPRMeasBands.h"
#include "dsp/CKACPRMeasurement.h"
#include "dsp/CKAvgSpectrum.h"
#include "dsp/CKPiBMeasBand.h"
#include "dsp/CKPiBMeasurement.h"
#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlotCommandIds.h"
#include "resources/PlotCommands.h"

namespace {

// Room under the plot for the three lines of measurement texts.
constexpr int kMeasurementMargin = 36;

// Builds a popup entry for a command id, with its text looked up from the command resources.
plat::MenuItem Item(int id) {
    plat::MenuItem item;
    item.id = id;
    item.text = res::PlotCommandText(id);
    return item;
}

}  // namespace

CWPlotSAWndw::CWPlotSAWndw() : CWPlot2DToolWndw(kToolKindYMaxPerDiv) {
    legendOn = false;
    AppendPopupItem(plat::MenuItem{});
    AppendPopupItem(Item(res::kCmdSASpectrumSettings));
    AppendPopupItem(plat::MenuItem{});
    AppendPopupItem(Item(res::kCmdSAACPRMeasurement));
    AppendPopupItem(Item(res::kCmdSAPiBMeasurement));
    AppendPopupItem(Item(res::kCmdSAResetMeasAveraging));
    AppendPopupItem(plat::MenuItem{});
    AppendPopupItem(Item(res::kCmdSATraceAveraging));
    AppendPopupItem(Item(res::kCmdSAResetTraceAveraging));

    // These are the settings the spectrum dialog first shows: full span, a fixed 501 frequencies,
    // automatic RBW and automatic averaging, with a stored count of 100.
    spectrum = std::make_unique<CKAvgSpectrum>();
    spectrum->SetFullSpan(true);
    spectrum->SetAutoNumFreqs(false);
    spectrum->SetNumFreqs(501);
    spectrum->SetAutoRBW(true);
    spectrum->SetAutoNumAverages(true);
    spectrum->SetNumAverages(100);
    acprBands = std::make_unique<CKACPRMeasBands>();
    acprMeasurement = std::make_unique<CKACPRMeasurement>();
    pibBands = std::make_unique<CKPiBMeasBandList>(2);
    pibMeasurement = std::make_unique<CKPiBMeasurement>();
    // The vertical scale is fixed from -80 to 20 dBm instead of auto-scaled.
    yAutoScale = false;
    yMin = -80.0;
    yMax = 20.0;
}

CWPlotSAWndw::~CWPlotSAWndw() = default;

void CWPlotSAWndw::SetData(const CKCArrayTD* data) {
    try {
        // An invalid capture is dropped without a message, and the previous capture stays for
        // ComputeSpectrum.
        if (!data || data->GetNumPoints() <= 0 || !data->GetData())
            return;
        if (!inputData)
            inputData = std::make_unique<CKCArrayTD>();
        // The array is allocated once and then refilled through Set for each later capture.
        inputData->Set(data);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSAWndw::SetData");
        throw;
    }
}

// averagedSpectrum and traceAvgCount are kept, so the trace average continues from them with the
// next capture of the same size.
void CWPlotSAWndw::ClearSpectrum() {
    inputData.reset();
    displaySpectrum.reset();
    ClearDatasets();
}

void CWPlotSAWndw::WattsTodBmFloored(const float* watts, float* dBm, int n) {
    // The flooring below also catches NaN, because every comparison with NaN is false. For
    // example, 0 W converts to -inf, which fails the test and becomes kNoPowerdBm.
    CKArrayMath::WattsTodBm(watts, dBm, n);
    // A point of zero power would be minus infinity: the marker would read "-inf" and auto-scaling
    // would find no finite limits.
    for (int i = 0; i < n; ++i)
        if (!(dBm[i] >= kNoPowerdBm))
            dBm[i] = kNoPowerdBm;
}

void CWPlotSAWndw::ComputeSpectrum() {
    Guarded("CWPlotSAWndw::ComputeSpectrum", [&] { ComputeSpectrumSteps(); });
}

void CWPlotSAWndw::ComputeSpectrumSteps() {
    // Without a capture nothing is computed, and the previous display stays.
    if (!inputData)
        return;
    if (!displaySpectrum)
        displaySpectrum = std::make_unique<CKFArrayFD>();
    if (!averagedSpectrum)
        averagedSpectrum = std::make_unique<CKFArrayFD>();
    spectrum->SetInputData(inputData.get());
    spectrum->Compute();
    const CKFArrayFD* result = spectrum->GetOutput();
    // An empty result leaves the display spectrum, the blocks and the measurements as the previous
    // capture left them.
    if (!result || result->GetNumPoints() <= 0 || !result->GetData())
        return;
    const int n = result->GetNumPoints();
    // Trace averaging works on watts, before the dB conversion, so it averages power rather than
    // decibels.
    if (traceAvgOn)
        AverageTrace(result);
    else
        averagedSpectrum->Set(result);

    // The display copy takes the averaged powers with this result's frequency axis, and is then
    // converted to dBm in place.
    displaySpectrum->Set(averagedSpectrum->GetData(), n, result->GetStartFreq(), result->GetFreqStep());
    WattsTodBmFloored(displaySpectrum->GetData(), displaySpectrum->GetData(), n);
    displaySpectrum->SetResolutionBandwidth(result->GetResolutionBandwidth());
    displaySpectrum->SetNoiseBandwidth(result->GetNoiseBandwidth());

    // The snap runs after displaySpectrum holds the new points, so the marker's y reads the new
    // level at its frequency.
    SnapMarkerToData();
    if (!backgroundBlocks)
        backgroundBlocks = new CWBackgroundBlockList;
    // The list is emptied on every computation and refilled only for the measurement that is on.
    // With neither on, no blocks remain.
    backgroundBlocks->count = 0;
    // Band offsets are measured from the middle of the result's span. For example, 2.40e9 to
    // 2.50e9 Hz gives a centre of 2.45e9.
    const double center = (result->GetStartFreq() + result->GetStopFreq()) / 2.0;
    if (acprOn) {
        // The measurements take the raw result in watts, not the trace average or the dBm display.
        acprMeasurement->SetNoiseBW(spectrum->GetNoiseBW());
        acprMeasurement->SetInputData(result);
        acprMeasurement->SetBands(acprBands.get());
        acprMeasurement->Compute();
        AddACPRBlocks(*acprBands, center, backgroundBlocks);
        // The name is the window title cut to at most 256 characters.
        acprBands->SetName(windowTitle.substr(0, 256).c_str());
    }
    if (pibOn) {
        pibMeasurement->SetNoiseBW(spectrum->GetNoiseBW());
        pibMeasurement->SetInputData(result);
        pibMeasurement->SetBands(pibBands.get());
        pibMeasurement->Compute();
        AddPiBBlocks(*pibBands, center, backgroundBlocks);
    }
}

// Keeps a running average of the result: each new trace is weighted 1/k and the old average
// (k-1)/k. For example, with k = 3, an average of 6 and a new value of 9 give 3 + 4 = 7, the mean
// of all three traces.
void CWPlotSAWndw::AverageTrace(const CKFArrayFD* result) {
    const int n = result->GetNumPoints();
    // A count below 1 is set to 1 and averaging is switched off for later captures. This capture
    // still goes through with k = 1, which means it is simply copied.
    if (numTraceAvgs < 1) {
        numTraceAvgs = 1;
        traceAvgOn = false;
    }
    // The count grows by one per capture up to numTraceAvgs and then stays there, so later traces
    // always get weight 1/numTraceAvgs. A reset to 0 makes the next capture start afresh.
    traceAvgCount = std::min(numTraceAvgs, std::max(traceAvgCount, 0) + 1);
    // A change in the number of points restarts the average, because the old points no longer line
    // up with the new ones.
    if (averagedSpectrum->GetNumPoints() != n) {
        averagedSpectrum->SetSize(n);
        traceAvgCount = 1;
    }
    if (!scaledTrace)
        scaledTrace = std::make_unique<CKFArray>();
    if (!scaledAverage)
        scaledAverage = std::make_unique<CKFArray>();
    if (scaledTrace->GetNumPoints() != n)
        scaledTrace->SetSize(n);
    if (scaledAverage->GetNumPoints() != n)
        scaledAverage->SetSize(n);
    const int k = traceAvgCount;
    // The first trace becomes the average as it is.
    if (k == 1) {
        averagedSpectrum->Set(result);
        return;
    }
    CKArrayMath::ArrayScalarMult(result->GetData(), 1.0f / static_cast<float>(k), scaledTrace->GetData(), n);
    CKArrayMath::ArrayScalarMult(averagedSpectrum->GetData(),
                                 static_cast<float>(k - 1) / static_cast<float>(k), scaledAverage->GetData(),
                                 n);
    CKArrayMath::ArrayAdd(scaledTrace->GetData(), scaledAverage->GetData(), averagedSpectrum->GetData(), n);
}

void CWPlotSAWndw::DrawPlot() {
    Guarded("CWPlotSAWndw::DrawPlot", [&] {
        // Nothing is drawn until ComputeSpectrum has produced a display spectrum.
        if (!displaySpectrum || !displaySpectrum->GetData() || displaySpectrum->GetNumPoints() <= 0)
            return;
        const int n = displaySpectrum->GetNumPoints();
        SetNumDatasets(1);
        std::unique_ptr<CKDArray> freqs(displaySpectrum->MakeCopyOfFreq());
        SetDatasetData(freqs->GetData(), displaySpectrum->GetData(), n, 1);
        xAxisType = 2;
        yAxisType = 14;
        xLog = yLog = false;
        xAutoScale = true;
        // The notations separate their lines with '|', and ResultsLeft splits on that character to
        // measure each line.
        SetTopLeftNotation(RBWNotation(displaySpectrum->GetResolutionBandwidth()).c_str());
        SetBottomLeftNotation(
            SpanNotation(displaySpectrum->GetStopFreq() - displaySpectrum->GetStartFreq()).c_str());
        topLeftNotationOn = bottomLeftNotationOn = true;
        Redraw();
    });
}

void CWPlotSAWndw::PlaceMarkerAt(int point) {
    // x = point * step + start. For example, start 1.0e9, step 2.0e5 and point 10 give 1.002e9.
    markerX = point * displaySpectrum->GetFreqStep() + displaySpectrum->GetStartFreq();
    markerY = displaySpectrum->GetData()[point];
    markerComplex = false;
}

void CWPlotSAWndw::SnapMarkerToData() {
    if (!markerOn || !displaySpectrum || !displaySpectrum->GetData())
        return;
    const double step = displaySpectrum->GetFreqStep();
    const int n = displaySpectrum->GetNumPoints();
    // A spectrum without a positive step has no points to snap to.
    if (!(step > 0.0) || n <= 0) {
        markerOn = false;
        return;
    }
    // The marker moves to the nearest point. For example, start 1.0e9, step 2.0e5 and markerX
    // 1.00013e9 give 0.65, which rounds to point 1.
    const double i = std::round((markerX - displaySpectrum->GetStartFreq()) / step);
    if (!(i >= 0.0 && i <= n - 1.0)) {
        markerOn = false;
        return;
    }
    PlaceMarkerAt(static_cast<int>(i));
}

void CWPlotSAWndw::OnKeyDown(uint32_t key) {
    if (!markerOn || (key != plat::VK_LEFT && key != plat::VK_RIGHT))
        return;
    if (!displaySpectrum || !displaySpectrum->GetData())
        return;
    const double step = displaySpectrum->GetFreqStep();
    const int n = displaySpectrum->GetNumPoints();
    if (!(step > 0.0) || n <= 0) {
        markerOn = false;
        return;
    }
    // The step is taken from the rounded current point, so a marker lying between points moves to
    // a neighbour of its nearest point. Clamping keeps it on the first or last point at the ends.
    double i =
        std::round((markerX - displaySpectrum->GetStartFreq()) / step) + (key == plat::VK_RIGHT ? 1 : -1);
    i = std::clamp(i, 0.0, n - 1.0);
    PlaceMarkerAt(static_cast<int>(i));
    Redraw();
}

bool CWPlotSAWndw::OnCommand(int id) {
    switch (id) {
        case res::kCmdSASpectrumSettings:
            OnPopupMenuSpectrumDialog();
            return true;
        case res::kCmdSAACPRMeasurement:
            OnPopupMenuACPRDialog();
            return true;
        case res::kCmdSAPiBMeasurement:
            OnPopupMenuPiBDialog();
            return true;
        case res::kCmdSAResetMeasAveraging:
            OnPopupMenuResetMeasAveraging();
            return true;
        case res::kCmdSATraceAveraging:
            OnPopupMenuTraceAvgDialog();
            return true;
        case res::kCmdSAResetTraceAveraging:
            // Zero makes AverageTrace start over with the next capture, which it copies. Nothing
            // is recomputed now.
            traceAvgCount = 0;
            return true;
        case kCmdAxesLimits:
        case kCmdLockVertScale:
            CWPlot2DToolWndw::OnCommand(id);
            // The measurement texts sit under the plot, which the new limits may have moved.
            if (acprOn || pibOn)
                DrawPlot();
            return true;
        default:
            return CWPlot2DToolWndw::OnCommand(id);
    }
}

void CWPlotSAWndw::OnPopupMenuResetMeasAveraging() {
    if (acprOn && acprBands)
        acprBands->ClearResults();
    if (pibOn && pibBands)
        pibBands->ClearResults();
}

void CWPlotSAWndw::SetACPROn(bool on) {
    // While the other measurement is on, the requested flag is cleared rather than set, and the
    // margin and blocks are left alone.
    if (pibOn) {
        acprOn = false;
        return;
    }
    if (backgroundBlocks)
        backgroundBlocks->count = 0;
    acprOn = on;
    bottomMargin = on ? defaultBottomMargin + kMeasurementMargin : -1;
}

void CWPlotSAWndw::SetPiBOn(bool on) {
    if (acprOn) {
        pibOn = false;
        return;
    }
    if (backgroundBlocks)
        backgroundBlocks->count = 0;
    pibOn = on;
    bottomMargin = on ? defaultBottomMargin + kMeasurementMargin : -1;
}

void CWPlotSAWndw::ApplyACPR(bool on, const CKACPRMeasBands* bands) {
    // SetACPROn may refuse, so the flag is read back instead of trusting on.
    SetACPROn(on);
    if (acprOn) {
        // The dialog's bands replace the window's, and their accumulated results are cleared
        // before recomputing, so the results shown come only from the new settings.
        acprBands->Set(bands);
        acprBands->ClearResults();
        ComputeSpectrum();
        DrawPlot();
        return;
    }
    // Turning the measurement off only repaints. SetACPROn has already emptied the blocks, and the
    // spectrum stays as it is.
    Redraw();
}

void CWPlotSAWndw::ApplyPiB(bool on, const CKPiBMeasBandList* bands) {
    SetPiBOn(on);
    if (pibOn) {
        // Same order as in ApplyACPR: copy the bands, clear their results, recompute, then draw.
        pibBands->Set(bands);
        pibBands->ClearResults();
        ComputeSpectrum();
        DrawPlot();
        return;
    }
    Redraw();
}
