/*
 * Implements the time-domain window's plotting, marker, memory and power read-out. SetData keeps a
 * private copy of the waveform, and DrawPlot turns that copy into one or two datasets according to
 * plotType. DrawPlot also sets timeOrigin and timeStep, which the marker methods use to map
 * between sample index and time. PaintOverlay measures the power over the span the layout has just
 * fixed and draws it under the plot. OnCommand ties the popup entries to SetPlotType,
 * SetPowerMeasOn and the exports, and redraws only when something changed.
 */
#include "plotting/CWPlotCTDWndw.h"

#include <QPainter>

#include <cmath>
#include <cwchar>
#include <vector>

#include "core/CKArrayMath.h"
#include "core/CKDArray.h"
#include "core/CKError.h"
#include "core/CKFArray.h"
#include "core/CKFArrayTD.h"
#include "core/CKScalar.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlotCommandIds.h"
#include "resources/PlotCommands.h"

namespace {

// The popup entries are kCmdCTDLogMag + type for each type from 0 to 5, so this count has to match
// CWCTDPlotType and the id range that OnCommand accepts.
constexpr int kNumPlotTypes = 6;

// Only id and text are set; every other field of the entry keeps its default.
plat::MenuItem Item(int id, const std::wstring& text) {
    plat::MenuItem item;
    item.id = id;
    item.text = text;
    return item;
}

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; CalcPowerMeas uses
// it to turn the zoom limits into sample indices.
int RoundHalfAway(double x) {
    return static_cast<int>(std::lround(x));
}

// The read-out's arrangements, in the order they are tried. Every value keeps its name beside or above it:
// a power alone could be either.
//   0: "Avg" over the average at the plot's left, "Peak" over the peak at its right.
//   1: each name before its value, both on the lower line: wider, but it leaves the upper line, which the
//      axis title may reach in a narrow window, free.
//   2: the same two lines one over the other, in one column.
//   3: the peak alone. A pulsed transmitter is rated by its peak power, and the average over the shown span
//      changes with how much of the pulses' off time the zoom takes in.
constexpr int kPowerArrangements = 4;

// Builds the texts of one arrangement; any arrangement number other than 0, 1 or 2 falls to the
// peak alone.
std::vector<CWPlotText> PowerTexts(const std::wstring& avg, const std::wstring& peak, int left, int right,
                                   int bottom, int arrangement) {
    // The alpha byte is masked off, so only the 24-bit RGB value is passed on.
    const uint32_t rgb = CWColors::GetQColor(kColorGreen).rgb() & 0xFFFFFFu;
    // Two baselines sit 16 and 4 pixels above the drawing bottom: a bottom of 300 gives lines at
    // 284 and 296.
    const int lineHigh = bottom - 16, lineLow = bottom - 4;
    const std::wstring avgLine = L"Avg " + avg, peakLine = L"Peak " + peak;
    switch (arrangement) {
        case 0:
            return {{L"Avg", left, lineHigh, CWPlotText::Left, rgb},
                    {avg, left, lineLow, CWPlotText::Left, rgb},
                    {L"Peak", right, lineHigh, CWPlotText::Right, rgb},
                    {peak, right, lineLow, CWPlotText::Right, rgb}};
        case 1:
            return {{avgLine, left, lineLow, CWPlotText::Left, rgb},
                    {peakLine, right, lineLow, CWPlotText::Right, rgb}};
        case 2:
            return {{avgLine, left, lineHigh, CWPlotText::Left, rgb},
                    {peakLine, left, lineLow, CWPlotText::Left, rgb}};
        default:
            return {{peakLine, right, lineLow, CWPlotText::Right, rgb}};
    }
}

}  // namespace

// The two save entries are inserted at the frame's formatted-data entry, and then come a
// separator, the six type entries, another separator and the power toggle. The type entries take
// their texts from iqNaming as it stands at construction, which is false.
CWPlotCTDWndw::CWPlotCTDWndw() : CWPlot2DToolWndw(kToolKindXYMaxMin) {
    InsertPopupItem(kCmdSaveFormattedData, Item(kCmdSaveIQData, res::PlotCommandText(kCmdSaveIQData)));
    InsertPopupItem(kCmdSaveFormattedData, Item(kCmdSaveRIMPData, res::PlotCommandText(kCmdSaveRIMPData)));
    AppendPopupItem(plat::MenuItem{});
    for (int type = 0; type < kNumPlotTypes; ++type)
        AppendPopupItem(Item(kCmdCTDLogMag + type, PlotTypeText(type, iqNaming)));
    AppendPopupItem(plat::MenuItem{});
    AppendPopupItem(Item(kCmdPowerMeasurements, res::PlotCommandText(kCmdPowerMeasurements)));
    CheckPopupItem(kCmdCTDLogMag + plotType, true);
    CheckPopupItem(kCmdPowerMeasurements, powerMeasOn);
}

CWPlotCTDWndw::~CWPlotCTDWndw() = default;

// A type outside 0 to 5 gives an empty text rather than reaching the resource lookup.
std::wstring CWPlotCTDWndw::PlotTypeText(int type, bool iq) {
    if (type < 0 || type >= kNumPlotTypes)
        return L"";
    return res::PlotCommandText(kCmdCTDLogMag + type, iq);
}

// The buffer holds 32 wide characters, so -12.345 prints as "-12.3 dBm".
std::wstring CWPlotCTDWndw::PowerText(bool measured, float dBm) {
    if (!measured)
        return L"---";
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%.1f dBm", static_cast<double>(dBm));
    return buffer;
}

// Exactly 0 returns -140 instead of the logarithm of zero, which would be minus infinity. A
// magnitude of 1 gives 1 * 1 / 100 = 0.01 W, which is 10 dBm.
float CWPlotCTDWndw::PowerdBm(float magnitude) {
    if (magnitude == 0.0f)
        return -140.0f;
    return static_cast<float>(WattsTodBm(static_cast<double>(magnitude) * magnitude / 100.0));
}

// The old copy is released before the test, so a null array, null data or zero points leave no
// waveform and hasInput at 0. This also holds when MakeCopy throws.
void CWPlotCTDWndw::SetData(const CKCArrayTD* data) {
    try {
        input.reset();
        hasInput = 0;
        if (data && data->GetData() && data->GetNumPoints() > 0) {
            input.reset(data->MakeCopy());
            hasInput = 1;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCTDWndw::SetData");
        throw;
    }
}

// Without a waveform this returns at once, so whatever datasets were set before are left as they
// are.
void CWPlotCTDWndw::DrawPlot() {
    try {
        if (!input || input->GetNumPoints() <= 0)
            return;
        const int n = input->GetNumPoints();
        ClearLabels();
        legendOn = false;
        SetNumDatasets(plotType == kCTDPlotIQvsTime ? 2 : 1);
        timeOrigin = input->GetTimeOrigin();
        // A sample rate of zero or below gives a step of 0 instead of a division by it.
        timeStep = input->GetSampleRate() > 0.0 ? 1.0 / input->GetSampleRate() : 0.0;
        std::unique_ptr<CKDArray> time(input->MakeCopyOfTime());
        // Each array is deleted through its own class: the arrays have no virtual destructor.
        std::unique_ptr<CKFArray> y;
        // y holds the CKFArray results and yTD and reTD hold the CKFArrayTD results; the call
        // after the switch uses whichever of y and yTD was filled.
        std::unique_ptr<CKFArrayTD> yTD, reTD;
        switch (plotType) {
            case kCTDPlotLogMag:
                y.reset(input->MakeCopyOfMagdBm());
                xAxisType = 0, yAxisType = 14;
                break;
            case kCTDPlotPhase:
                y.reset(input->MakeCopyOfPhaseDeg());
                xAxisType = 0, yAxisType = 15;
                break;
            case kCTDPlotUnwrappedPhase:
                y.reset(input->MakeCopyOfUnwrappedPhaseDeg());
                xAxisType = 0, yAxisType = 15;
                break;
            case kCTDPlotDerivUnwrappedPhase:
                yTD.reset(input->MakeCopyOfDerivUWPhaseDeg());
                xAxisType = 0, yAxisType = 2;
                break;
            case kCTDPlotQvsI:
                reTD.reset(input->MakeCopyOfReal());
                yTD.reset(input->MakeCopyOfImag());
                SetDatasetData(reTD->GetData(), yTD->GetData(), n, 1);
                xAxisType = iqNaming ? 7 : 9;
                yAxisType = iqNaming ? 8 : 10;
                break;
            // SetPlotType keeps plotType within 0 to 5, so the default case is kCTDPlotIQvsTime.
            default:
                reTD.reset(input->MakeCopyOfReal());
                yTD.reset(input->MakeCopyOfImag());
                SetDatasetData(time->GetData(), reTD->GetData(), n, 1);
                SetDatasetData(time->GetData(), yTD->GetData(), n, 2);
                SetDatasetLabel(iqNaming ? L"I" : L"Real", 1);
                SetDatasetLabel(iqNaming ? L"Q" : L"Imaginary", 2);
                legendOn = true;
                xAxisType = 0, yAxisType = 11;
                break;
        }
        // Types 0 to 3 fill dataset 1 against time here: types 0 to 2 from y and the derivative
        // from yTD. Types 4 and 5 were already filled inside the switch.
        if (plotType <= kCTDPlotDerivUnwrappedPhase)
            SetDatasetData(time->GetData(), (y ? y->GetData() : yTD->GetData()), n, 1);
        xLog = yLog = false;
        // The snap runs after the new datasets, timeOrigin and timeStep are in place, so the
        // marker reads the new values.
        SnapMarkerToData();
        Redraw();
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCTDWndw::DrawPlot");
        throw;
    }
}

void CWPlotCTDWndw::ClearPlot() {
    try {
        input.reset();
        hasInput = 0;
        ClearDatasets();
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCTDWndw::ClearPlot");
        throw;
    }
}

// Turning the read-out on reserves 18 pixels below the default bottom margin for its two lines;
// turning it off sets -1.
void CWPlotCTDWndw::SetPowerMeasOn(bool on) {
    powerMeasOn = on;
    bottomMargin = on ? defaultBottomMargin + 18 : -1;
    CheckPopupItem(kCmdPowerMeasurements, on);
}

// Setting the type it already has leaves the memories on. The check loop leaves exactly one type
// entry checked.
void CWPlotCTDWndw::SetPlotType(int type) {
    if (type < 0 || type >= kNumPlotTypes)
        return;
    if (type != plotType) {
        SetMemoryOn(1, false);
        SetMemoryOn(2, false);
    }
    plotType = type;
    for (int t = 0; t < kNumPlotTypes; ++t)
        CheckPopupItem(kCmdCTDLogMag + t, t == type);
    // The power read-out belongs only to the log magnitude plot.
    if (type != kCTDPlotLogMag)
        SetPowerMeasOn(false);
}

// yAutoScale is set before the redraw so that the new type's values get a fresh vertical scale;
// picking the current type again redraws nothing.
bool CWPlotCTDWndw::OnCommand(int id) {
    if (id >= kCmdCTDLogMag && id <= kCmdCTDIQvsTime) {
        int type = id - kCmdCTDLogMag;
        bool changed = type != plotType;
        if (changed)
            yAutoScale = true;
        SetPlotType(type);
        if (changed)
            DrawPlot();
        return true;
    }
    switch (id) {
        case kCmdPowerMeasurements:
            // The redraw applies the changed bottom margin.
            SetPowerMeasOn(!powerMeasOn);
            DrawPlot();
            return true;
        case kCmdSaveIQData:
            OnSaveIQData();
            return true;
        case kCmdSaveRIMPData:
            OnSaveRIMPData();
            return true;
        default:
            return CWPlot2DToolWndw::OnCommand(id);
    }
}

// The results are reset first, so every early return leaves powerMeasured false and the read-out
// shows "---".
void CWPlotCTDWndw::CalcPowerMeas() {
    peakPowerdBm = avgPowerdBm = 0.0f;
    powerMeasured = false;
    if (!powerMeasOn || !input || input->GetNumPoints() <= 0 || !(input->GetSampleRate() > 0.0))
        return;
    const double rate = input->GetSampleRate();
    const int n = input->GetNumPoints();
    // With an origin of 0 and a rate of 1e6, an xMin of 10.4e-6 gives 10.4, which rounds to 10,
    // and an xMax of 99.6e-6 gives 100.
    int i1 = RoundHalfAway((xMin - input->GetTimeOrigin()) * rate);
    int i2 = RoundHalfAway((xMax - input->GetTimeOrigin()) * rate);
    // Both ends must lie inside the data and i1 must be below i2, so at least two samples are
    // measured.
    if (i1 < 0 || i1 >= n || i2 < 0 || i2 >= n || i1 >= i2)
        return;
    float peak = 0.0f, rms = 0.0f;
    // The count includes both ends: samples 10 to 100 give 91.
    CKArrayMath::CalcRMSPeakAndAverage(input->GetData() + i1, i2 - i1 + 1, &peak, &rms);
    avgPowerdBm = PowerdBm(rms);
    peakPowerdBm = PowerdBm(peak);
    powerMeasured = true;
}

// A horizontal zoom changes the measured span, so the power is recomputed at once.
void CWPlotCTDWndw::OnHorzZoomChanged() {
    CalcPowerMeas();
}

// The lambda lets FitTexts build any arrangement by its index, from the same values and positions.
CWPlotTextLayout CWPlotCTDWndw::FitPowerTexts(const std::wstring& avg, const std::wstring& peak, int left,
                                              int right, int bottom, int minX, int maxX,
                                              const std::vector<QRect>& keepClearOf, const QFont& font,
                                              QPaintDevice* device) {
    auto texts = [&](int arrangement) { return PowerTexts(avg, peak, left, right, bottom, arrangement); };
    return CWPlotTextFit::FitTexts(texts, kPowerArrangements, left, minX, maxX, font, device, keepClearOf);
}

void CWPlotCTDWndw::PaintOverlay(QPainter* dc) {
    if (!powerMeasOn || !dc)
        return;
    // DrawAll has laid the plot out: the span measured is the one shown.
    CalcPowerMeas();
    // The lines under the plot are the read-out's, except where the axis texts reach down into them.
    const int minX = drawRect.left + 2, maxX = drawRect.right - 2;
    // The texts may reach to 2 pixels inside each side of drawRect. A spread layout starts at that
    // left limit; any other layout starts at the plot's left edge.
    const CWPlotTextLayout layout =
        FitPowerTexts(PowerText(powerMeasured, avgPowerdBm), PowerText(powerMeasured, peakPowerdBm), plotLeft,
                      plotRight, drawRect.bottom, minX, maxX, axisTextBoxes, labelFont, dc->device());
    CWPlotTextFit::DrawTexts(dc, layout.font, layout.texts, layout.spread ? minX : plotLeft, maxX);
}

void CWPlotCTDWndw::SaveToMemory1() {
    if (plotType == kCTDPlotIQvsTime) {
        SaveDatasetToMemory(1, 1);
        SaveDatasetToMemory(2, 2);
        SetMemoryOn(1, true);
        SetMemoryOn(2, true);
    } else {
        SaveDatasetToMemory(1, 1);
        SetMemoryOn(1, true);
    }
    Redraw();
}

void CWPlotCTDWndw::SaveToMemory2() {
    if (plotType == kCTDPlotIQvsTime)
        return;
    SaveDatasetToMemory(1, 2);
    SetMemoryOn(2, true);
    Redraw();
}

// With k = 5, a step of 1e-6 and an origin of 0, markerX is 5e-6. k has to be a valid index into
// dataset 0, because nothing here checks it. Q is read only when dataset 2 has a sample k;
// otherwise it is 0.
void CWPlotCTDWndw::PlaceMarkerAt(int k) {
    markerX = k * timeStep + timeOrigin;
    const CWPlot2DDataset& set1 = dataset[0];
    if (plotType == kCTDPlotIQvsTime) {
        markerComplex = true;
        markerY = markerRe = set1.yFloat[static_cast<size_t>(k)];
        markerIm = dataset[1].yFloat.size() > static_cast<size_t>(k)
                       ? dataset[1].yFloat[static_cast<size_t>(k)]
                       : 0.0f;
    } else {
        markerComplex = false;
        markerY = set1.yFloat[static_cast<size_t>(k)];
    }
}

void CWPlotCTDWndw::SnapMarkerToData() {
    if (!markerOn)
        return;
    int k = plotType == kCTDPlotQvsI ? -1 : NearestSample(markerX, timeOrigin, timeStep);
    if (k < 0)
        markerOn = false;
    else
        PlaceMarkerAt(k);
}

// A negative k from ArrowSample leaves the marker where it is and skips the redraw.
void CWPlotCTDWndw::OnKeyDown(uint32_t key) {
    if (!markerOn || plotType == kCTDPlotQvsI)
        return;
    int k = ArrowSample(key, timeOrigin, timeStep);
    if (k < 0)
        return;
    PlaceMarkerAt(k);
    Redraw();
}
