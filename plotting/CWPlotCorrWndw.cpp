/*
 * Implements the correlation window. SetData keeps a private copy of the data, and DrawPlot plots
 * it as one dataset chosen by plotType. DrawPlot also writes the peak's notation and, when
 * showCenterFreq is set, the centre frequency. SaveCorrCoeffToFile picks its writer from the
 * endings named in the save dialog's first filter. timeOrigin and timeStep, set by DrawPlot, are
 * what the marker methods use to map sample indices to time.
 */
#include "plotting/CWPlotCorrWndw.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "core/CKArrayMath.h"
#include "core/CKDArray.h"
#include "core/CKError.h"
#include "core/CKFArray.h"
#include "core/CKUnits.h"
#include "iqfiles/CKIQFormatTable.h"
#include "plotting/CWPlotCTDSaveFileDlg.h"
#include "plotting/CWPlotCommandIds.h"
#include "resources/PlotCommands.h"

namespace {

// The popup entries are kCmdCorrLogMag + type for types 0 to 2.
constexpr int kNumPlotTypes = 3;

plat::MenuItem Item(int id) {
    plat::MenuItem item;
    item.id = id;
    item.text = res::PlotCommandText(id);
    return item;
}

}  // namespace

CWPlotCorrWndw::CWPlotCorrWndw() : CWPlot2DToolWndw(kToolKindXYMaxMin) {
    InsertPopupItem(kCmdSaveFormattedData, Item(kCmdSaveCorrCoeff));
    AppendPopupItem(plat::MenuItem{});
    for (int type = 0; type < kNumPlotTypes; ++type)
        AppendPopupItem(Item(kCmdCorrLogMag + type));
    CheckPopupItem(kCmdCorrLogMag + plotType, true);
}

CWPlotCorrWndw::~CWPlotCorrWndw() = default;

// 57.2957795131 is 180/π, which turns radians into degrees: a peak of (1, 1) gives 45.
float CWPlotCorrWndw::PeakPhaseDeg(CKComplex peak) {
    if (peak.re == 0.0f) {
        if (peak.im > 0.0f)
            return 90.0f;
        if (peak.im < 0.0f)
            return -90.0f;
        return 0.0f;
    }
    return static_cast<float>(std::atan2(peak.im, peak.re) * 57.2957795131);
}

std::wstring CWPlotCorrWndw::PeakNotation(CKComplex peak, bool showDelta, float delta) {
    double magnitude =
        std::sqrt(static_cast<double>(peak.re) * peak.re + static_cast<double>(peak.im) * peak.im);
    wchar_t buffer[96];
    std::swprintf(buffer, 96, L"Max|%.2f|%.1f\u00B0", magnitude, static_cast<double>(PeakPhaseDeg(peak)));
    std::wstring text = buffer;
    if (showDelta) {
        std::swprintf(buffer, 96, L"|%.1f\u00B0\u0394", static_cast<double>(delta));
        text += buffer;
    }
    return text;
}

std::wstring CWPlotCorrWndw::CenterFreqNotation(double hz) {
    wchar_t buffer[kUnitTextBufferSize];
    FormatFrequencyWithResolution(hz, buffer, kUnitTextBufferSize, 1.0);
    return buffer;
}

// The old copy is released before the test, so a null or empty input leaves no data.
void CWPlotCorrWndw::SetData(const CKCArrayTD* data) {
    try {
        input.reset();
        if (data && data->GetData() && data->GetNumPoints() > 0)
            input.reset(data->MakeCopy());
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCorrWndw::SetData");
        throw;
    }
}

void CWPlotCorrWndw::DrawPlot() {
    try {
        if (!input || input->GetNumPoints() <= 0)
            return;
        const int n = input->GetNumPoints();
        SetNumDatasets(1);
        timeOrigin = input->GetTimeOrigin();
        timeStep = input->GetSampleRate() > 0.0 ? 1.0 / input->GetSampleRate() : 0.0;
        std::unique_ptr<CKDArray> time(input->MakeCopyOfTime());
        // Any type other than log magnitude and phase plots the linear magnitude.
        std::unique_ptr<CKFArray> y(plotType == kCorrPlotLogMag  ? input->MakeCopyOfMagdB20()
                                    : plotType == kCorrPlotPhase ? input->MakeCopyOfPhaseDeg()
                                                                 : input->MakeCopyOfMag());
        SetDatasetData(time->GetData(), y->GetData(), n, 1);
        xAxisType = 0;
        yAxisType = plotType == kCorrPlotLogMag ? 13 : plotType == kCorrPlotPhase ? 15 : 12;
        xLog = yLog = false;
        SnapMarkerToData();
        topLeftNotationOn = true;
        // k starts at -1, so an index that FindMaxMag does not set, or one outside the data, gives
        // a notation of a single space.
        int k = -1;
        CKArrayMath::FindMaxMag(input->GetData(), n, &k);
        std::wstring peak =
            k >= 0 && k < n ? PeakNotation(input->GetData()[k], showPhaseDelta, phaseDelta) : L" ";
        SetTopLeftNotation(peak.c_str());
        // The bottom-left notation is turned off whenever showCenterFreq is false.
        bottomLeftNotationOn = showCenterFreq;
        if (showCenterFreq)
            SetBottomLeftNotation(CenterFreqNotation(input->GetCenterFrequency()).c_str());
        Redraw();
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCorrWndw::DrawPlot");
        throw;
    }
}

void CWPlotCorrWndw::ClearPlot() {
    try {
        input.reset();
        ClearDatasets();
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCorrWndw::ClearPlot");
        throw;
    }
}

void CWPlotCorrWndw::SetPlotType(int type) {
    if (type < 0 || type >= kNumPlotTypes)
        return;
    plotType = type;
    for (int t = 0; t < kNumPlotTypes; ++t)
        CheckPopupItem(kCmdCorrLogMag + t, t == type);
}

bool CWPlotCorrWndw::OnCommand(int id) {
    // The range is bounded by kNumPlotTypes, so the three type ids have to be consecutive.
    if (id >= kCmdCorrLogMag && id < kCmdCorrLogMag + kNumPlotTypes) {
        int type = id - kCmdCorrLogMag;
        bool changed = type != plotType;
        // The new type's values get a fresh vertical scale; picking the current type again redraws
        // nothing.
        if (changed)
            yAutoScale = true;  // leaves the fixed 0 to 1 scale
        SetPlotType(type);
        if (changed)
            DrawPlot();
        return true;
    }
    if (id == kCmdSaveCorrCoeff) {
        CWPlotCTDSaveFileDlg dialog(L"Corr coeff.iqbin", CWPlotCTDSaveFileDlg::CorrCoeffFilters());
        std::wstring path;
        if (dialog.Run(&path))
            SaveCorrCoeffToFile(path.c_str());
        return true;
    }
    return CWPlot2DToolWndw::OnCommand(id);
}

void CWPlotCorrWndw::SaveCorrCoeffToFile(const wchar_t* path) {
    try {
        if (!input || input->GetNumPoints() <= 0)
            return;
        if (!path)
            throw new CKError("Null pointer to file name.");
        // The formats the dialog offers, in its order; its .txt is written as ADI VSA text, as the
        // waveform window does.
        const auto offered = CWPlotCTDSaveFileDlg::CorrCoeffFilters();
        // Extensions splits the first filter's pattern in order. A name that matches several
        // endings is written by the first of them that has a writer.
        for (const std::wstring& extension : CWPlotCTDSaveFileDlg::Extensions(offered.front().second)) {
            const CKIQFormat* format = CKIQFormatTable::FindWriter(extension.c_str());
            if (format && CKIQFormatTable::NameHasMarker(path, *format)) {
                format->write(path, input.get());
                return;
            }
        }
        // Reached when no offered ending matched the name.
        throw new CKError("Unsupported file type.");
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotCorrWndw::SaveCorrCoeffToFile");
        throw;
    }
}

// k has to be a valid index into dataset 0, because nothing here checks it.
void CWPlotCorrWndw::PlaceMarkerAt(int k) {
    markerX = k * timeStep + timeOrigin;
    markerY = dataset[0].yFloat[static_cast<size_t>(k)];
    markerComplex = false;
}

// When NearestSample finds no sample, the marker is switched off rather than left where it was.
void CWPlotCorrWndw::SnapMarkerToData() {
    if (!markerOn)
        return;
    int k = NearestSample(markerX, timeOrigin, timeStep);
    if (k < 0)
        markerOn = false;
    else
        PlaceMarkerAt(k);
}

// A negative k from ArrowSample leaves the marker where it is and skips the redraw.
void CWPlotCorrWndw::OnKeyDown(uint32_t key) {
    if (!markerOn)
        return;
    int k = ArrowSample(key, timeOrigin, timeStep);
    if (k < 0)
        return;
    PlaceMarkerAt(k);
    Redraw();
}
