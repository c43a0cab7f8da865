// The mouse tools, axis locks and marker of the plot frame window.
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>

#include "core/CKError.h"
#include "core/CKUnits.h"
#include "platform/Messages.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlot2DLimitsDlg.h"
#include "plotting/CWPlot2DToolWndw.h"
#include "plotting/CWPlotCommandIds.h"

namespace {

// Drags shorter than this (pixels, along the axis that is zoomed) are taken for clicks.
constexpr int kMinDragPixels = 3;

}  // namespace

bool CWPlot2DToolWndw::OnToolCommand(int id) {
    switch (id) {
        case kCmdLocationTool:
        case kCmdVertZoomTool:
        case kCmdHorzZoomTool:
        case kCmdBothZoomTool:
            // Tool commands map onto CWPlot2DTool by offset, so kCmdLocationTool through
            // kCmdBothZoomTool must be consecutive and in the enum's order. For example,
            // kCmdHorzZoomTool - kCmdLocationTool = 2 = kToolHorzZoom.
            tool = id - kCmdLocationTool;
            break;
        case kCmdPlaceMarker:
            tool = kToolPlaceMarker;
            break;
        case kCmdLockVertScale:
            // Locking keeps the limits in force; unlocking lets the next layout scale again.
            yAutoScale = !yAutoScale;
            // Only an unlock redraws; a lock keeps the current picture.
            if (yAutoScale)
                Redraw();
            break;
        case kCmdLockHorzScale:
            xAutoScale = !xAutoScale;
            if (xAutoScale)
                Redraw();
            break;
        case kCmdAxesLimits:
            OnAxesLimits();
            break;
        case kCmdMarkerOnOff:
            markerOn = !markerOn;
            Redraw();
            break;
        default:
            return false;
    }
    // Every handled command refreshes the checks and cursor areas, even after a redraw; both calls
    // skip anything unchanged.
    UpdateToolbarChecks();
    UpdateCursorAreas();
    return true;
}

// pushedChecks caches what the display server was last told for each button, so only changed
// checks are sent, and a button never sent before is sent once.
void CWPlot2DToolWndw::UpdateToolbarChecks() {
    plat::Display* display = plat::Display::Get();
    if (!display || !GetHwnd())
        return;
    const std::pair<int, bool> states[] = {{kCmdLocationTool, tool == kToolLocation},
                                           {kCmdVertZoomTool, tool == kToolVertZoom},
                                           {kCmdHorzZoomTool, tool == kToolHorzZoom},
                                           {kCmdBothZoomTool, tool == kToolBothZoom},
                                           {kCmdPlaceMarker, tool == kToolPlaceMarker},
                                           {kCmdLockVertScale, !yAutoScale},
                                           {kCmdLockHorzScale, !xAutoScale},
                                           {kCmdMarkerOnOff, markerOn}};
    for (const auto& [id, checked] : states) {
        // Y-only kinds lack these three buttons, so their states are neither cached nor sent.
        if (kind >= kToolKindYMaxMin &&
            (id == kCmdHorzZoomTool || id == kCmdBothZoomTool || id == kCmdLockHorzScale))
            continue;  // not on toolbar 211
        auto it = pushedChecks.find(id);
        if (it != pushedChecks.end() && it->second == checked)
            continue;
        pushedChecks[id] = checked;
        display->CheckToolbarButton(GetHwnd(), id, checked);
    }
}

RECT CWPlot2DToolWndw::PlotAreaInClient() const {
    // Plot bounds are inclusive and measured from the plot's origin. Adding toolbarWidth gives
    // client coordinates, and +1 makes right and bottom exclusive. Example: plotLeft 40 and
    // plotRight 599 with a 30-pixel toolbar give left 70 and right 630.
    return RECT{plotLeft + toolbarWidth, plotTop, plotRight + 1 + toolbarWidth, plotBottom + 1};
}

void CWPlot2DToolWndw::UpdateCursorAreas() {
    plat::Display* display = plat::Display::Get();
    if (!display || !GetHwnd())
        return;
    RECT area = PlotAreaInClient();
    // Areas are resent only when the area or the tool has changed since the last push.
    if (cursorsPushed && area == pushedCursorArea && tool == pushedCursorTool)
        return;
    cursorsPushed = true;
    pushedCursorArea = area;
    pushedCursorTool = tool;
    // The three zoom tools share the zoom cursor, and the marker tool leaves the cursor as it is;
    // outside the area the arrow cursor is used.
    int cursor = tool == kToolLocation      ? plat::kCursorValue
                 : tool == kToolPlaceMarker ? plat::kCursorUnchanged
                                            : plat::kCursorZoom;
    display->SetCursorAreas(GetHwnd(), {plat::CursorArea{area, cursor}}, plat::kCursorArrow);
}

bool CWPlot2DToolWndw::InPlotArea(int x, int y) const {
    // Takes coordinates relative to the plot (client x less the toolbar width); without data
    // nothing counts as inside.
    return hasData && x >= plotLeft && x <= plotRight && y >= plotTop && y <= plotBottom;
}

void CWPlot2DToolWndw::OnLButtonDown(int x, int y) {
    // Hit-testing and data conversion use plot x, while the drag points keep client coordinates
    // for the feedback.
    int px = x - toolbarWidth;
    if (!InPlotArea(px, y))
        return;
    double dx = 0, dy = 0;
    PixelToData(px, y, &dx, &dy);
    switch (tool) {
        case kToolLocation:
            valueWndw.xValue = dx;
            valueWndw.yValue = dy;
            valueWndw.xAxisType = xAxisType;
            valueWndw.yAxisType = yAxisType;
            // The read-out may go anywhere right of the toolbar, not only inside the plot area.
            valueWndw.MoveNear(x, y, RECT{toolbarWidth, 0, clientWidth, clientHeight});
            break;
        case kToolVertZoom:
        case kToolHorzZoom:
        case kToolBothZoom: {
            // Exactly one flag is set, matching the tool; OnMouseMove and OnLButtonUp choose the
            // zoom kind from these flags.
            vertZoomActive = tool == kToolVertZoom;
            horzZoomActive = tool == kToolHorzZoom;
            boxZoomActive = tool == kToolBothZoom;
            // The end starts at the start, so a click without a move never zooms to a stale point.
            dragStart = {x, y};
            dragEnd = dragStart;
            dragRect = {x, y, x, y};
            plat::DragFeedback feedback;
            feedback.kind = tool == kToolBothZoom   ? plat::DragKind::Rectangle
                            : tool == kToolHorzZoom ? plat::DragKind::HorzBand
                                                    : plat::DragKind::VertBand;
            feedback.anchor = dragStart;
            feedback.area = PlotAreaInClient();
            feedback.thickness = 2;
            if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
                display->BeginDragFeedback(GetHwnd(), feedback);
            break;
        }
        case kToolPlaceMarker:
            // Only x comes from the click. markerY is left to SnapMarkerToData, which does nothing
            // in this class.
            markerX = dx;
            markerOn = true;
            SnapMarkerToData();
            Redraw();
            break;
        default:
            break;
    }
}

void CWPlot2DToolWndw::OnMouseMove(int x, int y) {
    // The position is stored on every move, even when no drag is active.
    mousePos = {x, y};
    // Moves outside the plot area leave dragEnd at the last point inside, so the zoom stays within
    // the plot area.
    if (!(vertZoomActive || horzZoomActive || boxZoomActive) || !InPlotArea(x - toolbarWidth, y))
        return;
    dragEnd = {x, y};
    // The box spans both corners, with right and bottom exclusive. Bands are 3 pixels thick around
    // the start line: a horizontal drag from x 100 to 80 at y 50 gives {80, 49, 101, 52}.
    if (boxZoomActive)
        dragRect = {std::min(dragStart.x, x), std::min(dragStart.y, y), std::max(dragStart.x, x) + 1,
                    std::max(dragStart.y, y) + 1};
    else if (horzZoomActive)
        dragRect = {std::min(dragStart.x, x), dragStart.y - 1, std::max(dragStart.x, x) + 1, dragStart.y + 2};
    else
        dragRect = {dragStart.x - 1, std::min(dragStart.y, y), dragStart.x + 2, std::max(dragStart.y, y) + 1};
}

void CWPlot2DToolWndw::OnLButtonUp(int x, int y) {
    // The location tool has no drag; releasing the button only hides the read-out.
    if (tool == kToolLocation) {
        valueWndw.Hide();
        return;
    }
    if (!(vertZoomActive || horzZoomActive || boxZoomActive))
        return;
    bool vert = vertZoomActive, horz = horzZoomActive, box = boxZoomActive;
    // The flags are cleared before any early return, so even a too-short drag ends the drag state.
    vertZoomActive = horzZoomActive = boxZoomActive = false;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->EndDragFeedback(GetHwnd());
    int spanX = std::abs(dragEnd.x - dragStart.x);
    int spanY = std::abs(dragEnd.y - dragStart.y);
    // Only the zoomed axis must move far enough. A vertical zoom with spanY 2 is ignored as a
    // click, whatever spanX is; a box zoom needs both spans to be at least 3.
    if ((vert && spanY < kMinDragPixels) || (horz && spanX < kMinDragPixels) ||
        (box && (spanX < kMinDragPixels || spanY < kMinDragPixels)))
        return;
    // The drag points are in client coordinates, so the toolbar width is taken off before
    // converting them to data values.
    PixelToData(dragStart.x - toolbarWidth, dragStart.y, &zoomX1, &zoomY1);
    PixelToData(dragEnd.x - toolbarWidth, dragEnd.y, &zoomX2, &zoomY2);
    // The vertical band zoom passes exactForPercent true, so axis type 19 keeps the dragged range;
    // the box zoom rounds it like the other types.
    if (vert) {
        ZoomVertical(zoomY1, zoomY2, true);
    } else if (horz) {
        ZoomHorizontal(zoomX1, zoomX2);
        OnHorzZoomChanged();
    } else {
        ZoomHorizontal(zoomX1, zoomX2);
        ZoomVertical(zoomY1, zoomY2, false);
    }
    Redraw();
}

void CWPlot2DToolWndw::ZoomVertical(double y1, double y2, bool exactForPercent) {
    // Ordering the pair first lets the drag go either way. Types 13 and 14 (labelled dB and dBm by
    // MarkerYText) get a third argument of 10 when the span exceeds 45 (a span of 60 gives 10, a
    // span of 30 gives 0). Type 15 gets phase limits, and type 19 stays exact when asked.
    double lo = std::min(y1, y2), hi = std::max(y1, y2);
    if (yAxisType == 13 || yAxisType == 14)
        CalcNiceLimits(&lo, &hi, hi - lo > 45.0 ? 10.0 : 0.0);
    else if (yAxisType == 15)
        CalcPhaseLimits(&lo, &hi);
    else if (!(yAxisType == 19 && exactForPercent))
        CalcNiceLimits(&lo, &hi, 0.0);
    yMin = lo;
    yMax = hi;
    // Clearing auto-scale keeps the next layout from overriding the zoom, and the lock button then
    // shows as checked.
    yAutoScale = false;
}

void CWPlot2DToolWndw::ZoomHorizontal(double x1, double x2) {
    double lo = std::min(x1, x2), hi = std::max(x1, x2);
    // Axis types 0 and 2 keep the exact dragged range; the other types are rounded by
    // CalcNiceLimits.
    if (xAxisType != 0 && xAxisType != 2)
        CalcNiceLimits(&lo, &hi, 0.0);
    xMin = lo;
    xMax = hi;
    xAutoScale = false;
}

int CWPlot2DToolWndw::NearestSample(double x, double origin, double step) const {
    const CWPlot2DDataset& set1 = dataset[0];
    // The !(step > 0.0) test also rejects a NaN step.
    if (!(step > 0.0) || set1.numPoints <= 0 || set1.yFloat.empty())
        return -1;
    // Example: origin 0, step 0.5 and x 1.26 give k = round(2.52) = 3. A k below 0, or at or
    // beyond numPoints, gives -1.
    double k = std::round((x - origin) / step);
    return k >= 0.0 && k < set1.numPoints ? static_cast<int>(k) : -1;
}

int CWPlot2DToolWndw::ArrowSample(uint32_t key, double origin, double step) const {
    const CWPlot2DDataset& set1 = dataset[0];
    if ((key != plat::VK_LEFT && key != plat::VK_RIGHT) || !(step > 0.0) || set1.numPoints <= 0 ||
        set1.yFloat.empty())
        return -1;
    // The marker's sample is found the same way and then moved by one. Clamping holds it at the
    // ends: with 10 points and the marker at sample 9, the right key gives clamp(10, 0, 9) = 9.
    double k = std::round((markerX - origin) / step) + (key == plat::VK_RIGHT ? 1 : -1);
    return static_cast<int>(std::clamp<double>(k, 0.0, set1.numPoints - 1.0));
}

std::wstring CWPlot2DToolWndw::MarkerXText(int axisType, double x) {
    // The buffer starts empty, so nothing written leaves an empty text; unlisted axis types use
    // engineering prefixes.
    wchar_t buffer[kUnitTextBufferSize] = L"";
    if (axisType == 0)
        FormatTimeWithUnits(x, buffer);
    else if (axisType == 2)
        FormatFrequencyWithResolution(x, buffer, kUnitTextBufferSize, 1.0);
    else if (axisType == 20)
        std::swprintf(buffer, kUnitTextBufferSize, L"%.2lf dB", x);
    else
        FormatWithEngPrefix(x, buffer);
    return buffer;
}

std::wstring CWPlot2DToolWndw::MarkerYText(int axisType, double y, bool complex, float re, float im) {
    wchar_t buffer[kUnitTextBufferSize] = L"";
    switch (axisType) {
        case 0:
        case 1:
            FormatTimeWithUnits(y, buffer);
            break;
        case 11:
            // Only type 11 uses the complex pair; for a complex marker y is ignored and re and im
            // are printed in exponent form.
            if (complex)
                std::swprintf(buffer, kUnitTextBufferSize, L"(%.3e, j%.3e)", static_cast<double>(re),
                              static_cast<double>(im));
            else
                FormatWithEngPrefix(y, buffer);
            break;
        case 13:
            std::swprintf(buffer, kUnitTextBufferSize, L"%.2lf dB", y);
            break;
        case 14:
            std::swprintf(buffer, kUnitTextBufferSize, L"%.2lf dBm", y);
            break;
        case 15:
            std::swprintf(buffer, kUnitTextBufferSize, L"%.2lf Deg", y);
            break;
        case 18:
            std::swprintf(buffer, kUnitTextBufferSize, L"%.2lf %%", y);
            break;
        case 19:
            // Values below 1 switch to exponent form to keep their digits: 0.0042 prints as
            // 4.20e-03 %.
            std::swprintf(buffer, kUnitTextBufferSize, y >= 1.0 ? L"%.2lf %%" : L"%.2le %%", y);
            break;
        default:
            FormatWithEngPrefix(y, buffer);
            break;
    }
    return buffer;
}

void CWPlot2DToolWndw::PaintMarker(QPainter* dc) {
    // save and restore keep the pen, font and background mode from leaking into later drawing.
    if (!markerOn || !dc)
        return;
    const QColor red(255, 0, 0);
    dc->save();
    int px = 0, py = 0;
    // Only the diamond depends on DataToPixel succeeding; the texts are drawn either way.
    if (DataToPixel(markerX, markerY, &px, &py)) {
        dc->setPen(QPen(red, 2));
        dc->setBrush(Qt::NoBrush);
        QPolygon diamond;
        // The fifth point repeats the first because drawPolyline does not close the shape.
        diamond << QPoint(px - 5, py) << QPoint(px, py - 5) << QPoint(px + 5, py) << QPoint(px, py + 5)
                << QPoint(px - 5, py);
        dc->drawPolyline(diamond);
    }
    dc->setFont(markerFont);
    dc->setPen(red);
    // Opaque mode fills behind the text with the plot background, so the read-out stays legible
    // over traces.
    dc->setBackgroundMode(Qt::OpaqueMode);
    dc->setBackground(QBrush(CWColors::GetQColor(backgroundColor)));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    // A 1 x 1 rect with TextDontClip only anchors the top-left corner; the y line sits 14 pixels
    // below the x line.
    dc->drawText(QRect(plotLeft + 4, plotTop + 2, 1, 1), flags,
                 QString::fromStdWString(MarkerXText(xAxisType, markerX)));
    dc->drawText(QRect(plotLeft + 4, plotTop + 16, 1, 1), flags,
                 QString::fromStdWString(MarkerYText(yAxisType, markerY, markerComplex, markerRe, markerIm)));
    dc->restore();
}

namespace {

// The y limits from a maximum and a step per division in the axis's units: ten divisions below the
// maximum; a step of 0 counts as 1.
void ApplyStep(double maximum, double step, double divisor, double* yMin, double* yMax) {
    // Example: maximum 0, step 10 and divisor 1e-3 give yMax 0 and yMin (0 - 100) x 1e-3 = -0.1.
    if (step == 0.0)
        step = 1.0;
    *yMax = maximum * divisor;
    *yMin = (maximum - 10.0 * step) * divisor;
}

}  // namespace

void CWPlot2DToolWndw::OnAxesLimits() {
    // The dialog shows values divided by the axis divisors, with a zero divisor counting as 1, and
    // they are multiplied back on OK.
    const double xDiv = xDivisor != 0.0 ? xDivisor : 1.0;
    const double yDiv = yDivisor != 0.0 ? yDivisor : 1.0;
    // Per-division kinds show the step per division in yLow: yMin -100 and yMax 0 with divisor 1
    // show 10.
    const bool perDiv = kind == kToolKindXYMaxPerDiv || kind == kToolKindYMaxPerDiv;
    std::unique_ptr<CWPlot2DLimitsDlg> dlg;
    // XY kinds get the full dialog and Y-only kinds get the vertical variant, held through the
    // base pointer.
    if (kind <= kToolKindXYMaxPerDiv)
        dlg = std::make_unique<CWPlot2DLimitsDlg>();
    else
        dlg = std::make_unique<CWPlot2DVertLimitsDlg>();
    dlg->type = perDiv ? 1 : 0;
    dlg->xAuto = xAutoScale;
    dlg->yAuto = yAutoScale;
    dlg->xMin = xMin / xDiv;
    dlg->xMax = xMax / xDiv;
    dlg->yMax = yMax / yDiv;
    dlg->yLow = perDiv ? (yMax - yMin) / 10.0 / yDiv : yMin / yDiv;
    dlg->xLabel = xAxisLabel;
    dlg->yLabel = yAxisLabel;
    // Anything but OK leaves all limits unchanged.
    if (dlg->DoModal(GetHwnd()) != plat::IDOK)
        return;
    if (kind <= kToolKindXYMaxPerDiv) {
        xAutoScale = dlg->xAuto;
        xMin = dlg->xMin * xDiv;
        xMax = dlg->xMax * xDiv;
        // Only the max/min XY kind takes y auto-scale from the dialog; the per-division XY kind
        // always locks y.
        if (kind == kToolKindXYMaxMin) {
            yAutoScale = dlg->yAuto;
            yMin = dlg->yLow * yDiv;
            yMax = dlg->yMax * yDiv;
        } else {
            yAutoScale = false;
            ApplyStep(dlg->yMax, dlg->yLow, yDiv, &yMin, &yMax);
        }
    } else if (dlg->yAuto) {
        // Choosing auto keeps the stored y limits as they were.
        yAutoScale = true;
    } else {
        yAutoScale = false;
        if (kind == kToolKindYMaxMin) {
            yMax = dlg->yMax * yDiv;
            yMin = dlg->yLow * yDiv;
        } else {
            ApplyStep(dlg->yMax, dlg->yLow, yDiv, &yMin, &yMax);
        }
    }
    Redraw();
}
