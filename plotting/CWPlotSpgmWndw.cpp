/*
 * A plot window that keeps its own copy of a capture and drives a CWPlotSpgm engine to show it as
 * a spectrogram image with axes and a colour bar. Compute fits the image to the client area,
 * resolves automatic or out-of-range settings against the data, cuts out just the samples the
 * requested time range needs, hands them to the engine and computes. The window then calls the
 * engine's DrawSpgm to paint. Settings go to CWPlotSpgmDlg and come back through ApplySettings,
 * and menu and toolbar commands are routed through OnCommand.
 */
#include "plotting/CWPlotSpgmWndw.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/CKError.h"
#include "dsp/CKDSPWindow.h"
#include "platform/Messages.h"
#include "platform/Rect.h"
#include "plotting/CWPlotSpgmDlg.h"
#include "resources/SpgmCommands.h"

namespace {

// Top-left corner of the image when the client area is wide enough.
constexpr int kImageLeft = 129;
constexpr int kImageTop = 10;

}  // namespace

CWPlotSpgmWndw::CWPlotSpgmWndw() : CWImageFrameWndw(res::SpgmPopupMenu(), res::SpgmToolbar209()) {
    CheckPopupItem(res::kCmdSpgmGridOn, gridOn);
    engine.colorMap.SetType(colorMapType);
    // The colour bar is built at colorBarRect's size; ApplySettings rebuilds it whenever the
    // colour map type changes.
    colorBarImage = engine.colorMap.MakeColorScale(RectWidth(colorBarRect), RectHeight(colorBarRect));
}

CWPlotSpgmWndw::~CWPlotSpgmWndw() = default;

void CWPlotSpgmWndw::OnCreated() {
    valueWindow.Create(GetHwnd());
}

void CWPlotSpgmWndw::OnRedrawn() {
    UpdateToolbarChecks();
    UpdateCursorAreas();
}

void CWPlotSpgmWndw::SetInputData(const CKCArrayTD* capture) {
    try {
        if (!capture)
            throw new CKError(3);
        if (!inputData)
            inputData = std::make_unique<CKCArrayTD>();
        inputData->Set(capture);
        // The start time is copied on its own and then shifted to match the origin below.
        inputData->startTime.Set(&capture->startTime);
        // Times count from sample 0: its wall-clock time moves by the origin, which becomes 0.
        const double origin = capture->GetTimeOrigin();
        // Only a start time with a date set is moved.
        if (!inputData->startTime.date.IsZero()) {
            inputData->startTime.seconds += origin;
            // NormalizeTime's result is added to the day count, and the date is then normalized.
            inputData->startTime.date.day += inputData->startTime.NormalizeTime();
            inputData->startTime.date.Normalize();
        }
        // From here on, times in the copy count from its first sample.
        inputData->SetTimeOrigin(0.0);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSpgmWndw::SetInputData");
        throw;
    }
}

// Window length comes from CKDSPWindow and is made odd; the step between rows is rounded and, if
// needed, raised by one so h rows span at least the range. For example, fs 1e6, range 1e-4, h 101
// and length 51 give step 1, half 25 and numInput 151. A length or h below 2 leaves both outputs
// 0.
void CWPlotSpgmWndw::CalcInputDataPoints(double fs, double resolution, double range, int shape, int h,
                                         int* halfWindow, int* numInput) {
    try {
        *halfWindow = 0;
        *numInput = 0;
        int length = CKDSPWindow::CalcNumPoints(fs, resolution, shape);
        if (length < 2 || h < 2)
            return;
        // An odd length gives the same number of points on each side of the centre sample.
        if (length % 2 == 0)
            ++length;
        const int half = (length - 1) / 2;
        int step = static_cast<int>(std::lround(fs * range / (h - 1)));
        if ((h - 1) * static_cast<double>(step) / fs < range)
            ++step;
        *halfWindow = half;
        *numInput = (h - 1) * step + 2 * half + 1;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSpgmWndw::CalcInputDataPoints");
        throw;
    }
}

int CWPlotSpgmWndw::ImageLeft(int width) const {
    // Before the window has a size there is nothing to keep in view.
    if (clientWidth <= 0)
        return kImageLeft;
    // For example, clientWidth 600, toolbarWidth 30 and width 500 give 70; the result stays
    // between 0 and 129.
    return std::clamp(clientWidth - toolbarWidth - width, 0, kImageLeft);
}

bool CWPlotSpgmWndw::ImageInPlace() const {
    // True only when the image keeps its full left margin for the time axis.
    return imageRect.left >= kImageLeft;
}

void CWPlotSpgmWndw::SetImageSize(int height, int width) {
    if (height <= 0 || width <= 0)
        return;
    const int left = ImageLeft(width);
    imageRect = {left, kImageTop, left + width, kImageTop + height};
    engine.SetNumPoints(height, width);
    // The frequency axis reaches 50 beyond each side and 40 below the image; the time axis takes
    // 60 pixels to its left.
    freqAxisRect = {imageRect.left - 50, imageRect.bottom, imageRect.right + 50, imageRect.bottom + 40};
    timeAxisRect = {imageRect.left - 61, imageRect.top, imageRect.left - 1, imageRect.bottom};
}

void CWPlotSpgmWndw::Compute() {
    try {
        // The image is at least 100 by 100, leaving 40 below for the frequency axis and 30 at the
        // right.
        const int h = std::max(100, clientHeight - kImageTop - 40);
        const int w = std::max(100, clientWidth - kImageLeft - toolbarWidth - 30);
        if (h != engine.numTimePoints || w != engine.numFreqPoints || ImageLeft(w) != imageRect.left)
            SetImageSize(h, w);
        if (!inputData || inputData->GetNumPoints() <= 0 || !inputData->GetData())
            return;
        const double fs = inputData->GetSampleRate();
        const int n = inputData->GetNumPoints();
        // Restores -100..0 dBm whenever max is not more than 1 dB above min.
        if (powerScaleMax <= powerScaleMin + 1.0f) {
            powerScaleMin = -100.0f;
            powerScaleMax = 0.0f;
        }
        double start = startFreq, stop = stopFreq;
        const double bandwidth = inputData->GetBandwidth();
        // For real data the automatic span is 0 to the full bandwidth, unlike the engine's own
        // rule; for example, bandwidth 2e6 gives 0..2e6.
        if (autoFreq) {
            if (!inputData->GetComplexFlag()) {
                start = 0.0;
                stop = bandwidth > 0.0 ? bandwidth : fs / 2.0;
            } else if (bandwidth > 0.0) {
                start = -bandwidth / 2.0;
                stop = bandwidth / 2.0;
            } else {
                start = -fs / 2.0;
                stop = fs / 2.0;
            }
        } else if (startFreq >= stopFreq) {
            start = startFreq = -fs / 2.0;
            stop = stopFreq = fs / 2.0;
        }
        double resolution = rbw;
        if (autoRBW) {
            resolution = fs / 400.0;
        } else if (rbw <= fs / n) {
            resolution = rbw = fs / 400.0;
        }
        double range = timeRange;
        if (autoTimeRange) {
            range = n / fs;
        } else if (timeRange < h / fs || timeRange > n / fs) {
            range = timeRange = n / fs;
        }
        int half = 0, count = 0;
        CalcInputDataPoints(fs, resolution, range, dspWindow, h, &half, &count);
        if (count == 0)
            throw new CKError("RBW too large. Please select a smaller value.");
        const double first = timeStart * fs;
        // Turns timeStart seconds into a sample index, rounding halves away from zero.
        const int offset = static_cast<int>(first < 0 ? -std::floor(-first + 0.5) : std::floor(first + 0.5));
        // Starting half samples early centres the first row's window on the start sample; the
        // subset is freed when this function returns.
        std::unique_ptr<CKCArrayTD> copy(inputData->MakeCopyOfSubset(offset - half, count));
        copy->SetComplexFlag(inputData->GetComplexFlag());
        engine.SetInputData(copy.get());
        // The engine's own automatic rules are turned off because the values below are already
        // resolved.
        engine.stepByOne = false;
        engine.timeRange = range;
        engine.autoFreq = false;
        engine.startFreq = start;
        engine.stopFreq = stop;
        engine.autoRBW = false;
        engine.rbw = resolution;
        engine.dspWindow = dspWindow;
        engine.powerMin = powerScaleMin;
        engine.powerMax = powerScaleMax;
        engine.ComputeSpgm();
        actualRBW = engine.rbw;
        // A manual RBW is kept as typed; only an automatic one takes the engine's actual value.
        if (autoRBW)
            rbw = actualRBW;
        timeRange = engine.timeRange;
        startFreq = engine.startFreq;
        stopFreq = engine.stopFreq;
    } catch (CKError* e) {
        e->AddToCallStack("CWPlotSpgmWndw::Compute");
        throw;
    }
}

void CWPlotSpgmWndw::ClearImage() {
    inputData.reset();
    engine.computed = false;
    engine.bitmap.ResetContent();
    engine.drawn = false;
}

void CWPlotSpgmWndw::OnClientSizeChanged() {
    // The comma runs Compute before DrawSpgm, both inside Guarded.
    Guarded("CWPlotSpgmWndw::OnSize", [&] { Compute(), engine.DrawSpgm(); });
}

void CWPlotSpgmWndw::ShowToolbar(bool show) {
    if (show == toolbarShown)
        return;
    SetToolbarShown(show);
    Redraw();
}

void CWPlotSpgmWndw::DoSettingsDialog() {
    CWPlotSpgmDlg dlg;
    dlg.autoTimeRange = autoTimeRange;
    dlg.timeRange = timeRange;
    dlg.autoFreq = autoFreq;
    dlg.startFreq = startFreq;
    dlg.stopFreq = stopFreq;
    dlg.autoRBW = autoRBW;
    dlg.rbw = rbw;
    dlg.dspWindow = dspWindow;
    dlg.powerScaleMin = powerScaleMin;
    dlg.powerScaleMax = powerScaleMax;
    dlg.colorMapType = colorMapType;
    // Cancel or close leaves every setting unchanged.
    if (dlg.DoModal(GetHwnd()) != plat::IDOK)
        return;
    if (ApplySettings(dlg))
        Redraw();
}

bool CWPlotSpgmWndw::ApplySettings(const CWPlotSpgmDlg& dlg) {
    bool changed = false;
    // Assigns and marks a change only when differs is true.
    auto take = [&changed](auto& field, auto value, bool differs) {
        if (differs) {
            field = value;
            changed = true;
        }
    };
    take(autoTimeRange, dlg.autoTimeRange, autoTimeRange != dlg.autoTimeRange);
    take(autoFreq, dlg.autoFreq, autoFreq != dlg.autoFreq);
    take(autoRBW, dlg.autoRBW, autoRBW != dlg.autoRBW);
    take(dspWindow, dlg.dspWindow, dspWindow != dlg.dspWindow);
    // Values are compared only in manual mode, with tolerances of 1e-9 s, 1 Hz and 0.01 dB so
    // rounding in the dialog's texts does not count as a change.
    if (!autoTimeRange)
        take(timeRange, dlg.timeRange, std::fabs(timeRange - dlg.timeRange) > 1e-9);
    if (!autoFreq) {
        take(startFreq, dlg.startFreq, std::fabs(startFreq - dlg.startFreq) > 1.0);
        take(stopFreq, dlg.stopFreq, std::fabs(stopFreq - dlg.stopFreq) > 1.0);
    }
    if (!autoRBW)
        take(rbw, dlg.rbw, std::fabs(rbw - dlg.rbw) > 1.0);
    take(powerScaleMin, dlg.powerScaleMin, std::fabs(powerScaleMin - dlg.powerScaleMin) > 0.01f);
    take(powerScaleMax, dlg.powerScaleMax, std::fabs(powerScaleMax - dlg.powerScaleMax) > 0.01f);
    if (dlg.colorMapType != colorMapType) {
        colorMapType = dlg.colorMapType;
        engine.colorMap.SetType(colorMapType);
        colorBarImage = engine.colorMap.MakeColorScale(RectWidth(colorBarRect), RectHeight(colorBarRect));
        changed = true;
    }
    // Recomputes and draws only on a change; the caller redraws when true is returned.
    if (changed) {
        Compute();
        engine.DrawSpgm();
    }
    return changed;
}

void CWPlotSpgmWndw::DoToolbarAutoLimits() {
    autoTimeRange = true;
    autoFreq = true;
    // Resets the view to the start of the data; RBW mode is left as it is.
    timeStart = 0.0;
    Compute();
    engine.DrawSpgm();
    Redraw();
}

bool CWPlotSpgmWndw::OnCommand(int id) {
    switch (id) {
        case res::kCmdSpgmSaveImage:
            OnSaveImage("CWPlotSpgmWndw::OnSaveImage");
            return true;
        case res::kCmdSpgmSettings:
            Guarded("CWPlotSpgmWndw::DoSettingsDialog", [this] { DoSettingsDialog(); });
            return true;
        case res::kCmdSpgmGridOn:
            // Toggles from the menu's current check state.
            gridOn = !IsPopupItemChecked(id);
            CheckPopupItem(id, gridOn);
            Redraw();
            return true;
        case res::kCmdSpgmShowHideToolbar:
            ShowToolbar(!toolbarShown);
            return true;
        case res::kCmdValueTool:
        case res::kCmdTimeZoomTool:
        case res::kCmdFreqZoomTool:
        case res::kCmdSpgmBoxZoomTool:
            tool = id == res::kCmdValueTool
                       ? kSpgmToolValue
                       : (id == res::kCmdTimeZoomTool
                              ? kSpgmToolTimeZoom
                              : (id == res::kCmdFreqZoomTool ? kSpgmToolFreqZoom : kSpgmToolBoxZoom));
            UpdateToolbarChecks();
            UpdateCursorAreas();
            return true;
        case res::kCmdAutoLimits:
            Guarded("CWPlotSpgmWndw::DoToolbarAutoLimits", [this] { DoToolbarAutoLimits(); });
            return true;
        default:
            return CWImageFrameWndw::OnCommand(id);
    }
}

QSize CWPlotSpgmWndw::ExportSize() const {
    // The image extends from 0 to the frequency axis's right edge, and down past the lower of the
    // axis and the RBW text.
    return QSize(freqAxisRect.right, std::max(freqAxisRect.bottom, rbwTextRect.bottom) + 1);
}
