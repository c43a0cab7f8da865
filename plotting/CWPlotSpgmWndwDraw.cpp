// The spectrogram window's drawing, labels, mouse tools and cursors.
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/CKError.h"
#include "core/CKUnits.h"
#include "platform/Rect.h"
#include "plotting/CKAxisScale.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlotSpgmWndw.h"
#include "resources/SpgmCommands.h"

namespace {

int Round(double value) {
    return static_cast<int>(std::lround(value));
}

QString FrequencyText(double hz) {
    wchar_t buffer[64];
    FormatFrequencyWithUnits(hz, buffer, 64);
    return QString::fromWCharArray(buffer);
}

}  // namespace

std::vector<CWImageAxisLabel> CWPlotSpgmWndw::GetFreqLabels() const {
    std::vector<CWImageAxisLabel> labels;
    const double f1 = engine.centerFreq + engine.startFreq, f2 = engine.centerFreq + engine.stopFreq;
    if (std::fabs(f1) > 1e12 || std::fabs(f2) > 1e12)
        return labels;
    std::wstring title;
    double divisor = 1.0;
    CKAxisScale::MakeAxisLabel(2, f1, f2, title, divisor);
    if (divisor == 0.0)
        divisor = 1.0;
    const int w = RectWidth(imageRect);
    const int step = AxisStep(w, 100, 300, 500);
    const int decimals = CKAxisScale::GetNumDecimals(f1 / divisor, f2 / divisor, 10 / step + 1);
    for (int k = 0; k <= 10; k += step)
        labels.push_back({Round(imageRect.left + k * w / 10.0),
                          FormatLabel("%.*lf", (f1 + k * (f2 - f1) / 10.0) / divisor, decimals)});
    return labels;
}

std::vector<CWImageAxisLabel> CWPlotSpgmWndw::FitLabelsInto(const std::vector<CWImageAxisLabel>& labels,
                                                            const QFontMetrics& metrics, int minX, int maxX) {
    // Two labels closer than a space's width would read as one number.
    const int gap = std::max(2, metrics.horizontalAdvance(QLatin1Char(' ')));
    struct Placed {
        int left, right;
        const CWImageAxisLabel* label;
    };
    std::vector<Placed> placed;
    for (const CWImageAxisLabel& label : labels) {
        const int width = metrics.horizontalAdvance(label.text);
        const int left = std::max(minX, std::min(label.position - width / 2, maxX - width));
        placed.push_back({left, left + width, &label});
    }
    // A label wider than the room would be cut, and a cut label reads as another text: it gives way.
    placed.erase(std::remove_if(placed.begin(), placed.end(),
                                [&](const Placed& p) { return p.left < minX || p.right > maxX; }),
                 placed.end());
    std::vector<CWImageAxisLabel> fitted;
    if (placed.empty())
        return fitted;
    // The ends of the axis say most; the labels between them are kept while they leave room.
    const Placed& last = placed.back();
    int lastRight = placed.front().right;
    fitted.push_back({(placed.front().left + placed.front().right) / 2, placed.front().label->text});
    for (size_t i = 1; i + 1 < placed.size(); ++i)
        if (placed[i].left >= lastRight + gap && placed[i].right + gap <= last.left) {
            fitted.push_back({(placed[i].left + placed[i].right) / 2, placed[i].label->text});
            lastRight = placed[i].right;
        }
    if (placed.size() > 1 && last.left >= lastRight + gap)
        fitted.push_back({(last.left + last.right) / 2, last.label->text});
    return fitted;
}

std::vector<CWImageAxisLabel> CWPlotSpgmWndw::GetTimeLabels() const {
    std::vector<CWImageAxisLabel> labels;
    std::wstring title;
    double divisor = 1.0;
    CKAxisScale::MakeAxisLabel(0, engine.timeStart, engine.timeStop, title, divisor);
    if (divisor <= 0.0)
        divisor = 1.0;
    const int decimals = std::clamp(Round(std::log10(divisor / 1e-6)) + 2, 1, 3);
    const int h = RectHeight(imageRect);
    const int step = AxisStep(h, 80, 130, 230);
    const double t1 = engine.timeStart, t2 = engine.timeStop;
    for (int k = 0; k <= 10; k += step)
        labels.push_back({Round(imageRect.top + (10 - k) * h / 10.0),
                          FormatLabel("%.*lf", (t1 + k * (t2 - t1) / 10.0) / divisor, decimals)});
    return labels;
}

void CWPlotSpgmWndw::Draw(QPainter* dc, const CWImageColors& drawColors) {
    if (!engine.drawn)
        return;
    dc->setFont(labelFont);
    // In a window too narrow for both, the image and its axes keep the room and the colour bar and the
    // notes give way: drawn under the time labels they would be unreadable, and so would the labels.
    const bool notes = ImageInPlace();
    if (notes)
        DrawColorBar(dc, drawColors, colorBarImage, colorBarRect, powerLabelRect, powerScaleMin,
                     powerScaleMax, QStringLiteral("Magnitude (dBm)"));
    engine.bitmap.Draw(dc, RectWidth(imageRect), RectHeight(imageRect), imageRect.left, imageRect.top);
    // An axis that fails stays incomplete; the rest of the picture is still drawn.
    try {
        DrawAxes(dc, drawColors);
    } catch (CKError* e) {
        delete e;
    }
    if (!notes)
        return;
    dc->setPen(CWColors::GetQColor(drawColors.text));
    const int line = dc->fontMetrics().height();
    // In a low window the notes below the drawing's edge give way, each line whole or not at all.
    const int bottom = DrawingBottom();
    auto note = [&](int x, int top, const QString& text) {
        if (top + line <= bottom)
            DrawText(dc, x, top, text, -1, true);
    };
    note(rbwTextRect.left, rbwTextRect.top, QStringLiteral("RBW"));
    note(rbwTextRect.left, rbwTextRect.top + line, FrequencyText(engine.rbw));
    note(spanTextRect.left, spanTextRect.top, QStringLiteral("Span"));
    note(spanTextRect.left, spanTextRect.top + line, FrequencyText(engine.stopFreq - engine.startFreq));
}

void CWPlotSpgmWndw::DrawAxes(QPainter* dc, const CWImageColors& drawColors) {
    const QColor text = CWColors::GetQColor(drawColors.text);
    const QPen gridPen(QColor(128, 128, 128), 1);
    const QFontMetrics metrics = dc->fontMetrics();
    std::wstring title;
    double divisor = 1.0;
    CKAxisScale::MakeAxisLabel(2, engine.centerFreq + engine.startFreq, engine.centerFreq + engine.stopFreq,
                               title, divisor);
    // The image is never narrower than 100 pixels, so in a narrow window it reaches past the drawing
    // area, and a title or end label centred on it would be cut: they keep within the drawing.
    const int drawingRight = offScreenDC.GetWidth() > 0 ? offScreenDC.GetWidth() : freqAxisRect.right;
    // The image is never lower than 100 pixels either: in a low window the texts under it, or the part of
    // its side that lies below the drawing's edge, give way rather than be cut.
    const int drawingBottom = DrawingBottom();
    const int freqTitleTop = freqAxisRect.bottom - metrics.height() - metrics.descent();
    dc->setPen(text);
    if (freqTitleTop + metrics.height() <= drawingBottom)
        for (const CWImageAxisLabel& t :
             FitLabelsInto({{(freqAxisRect.left + freqAxisRect.right) / 2, QString::fromStdWString(title)}},
                           metrics, 0, drawingRight))
            DrawText(dc, t.position, freqTitleTop, t.text, 0, true);
    const std::vector<CWImageAxisLabel> freqLabels = GetFreqLabels();
    if (gridOn) {
        dc->setPen(gridPen);
        for (const CWImageAxisLabel& label : freqLabels)
            dc->drawLine(label.position, imageRect.bottom, label.position, imageRect.top);
    }
    dc->setPen(text);
    if (freqAxisRect.top + 5 + metrics.height() <= drawingBottom)
        for (const CWImageAxisLabel& label : FitLabelsInto(freqLabels, metrics, 0, drawingRight))
            DrawText(dc, label.position, freqAxisRect.top + 5, label.text, 0, true);
    CKAxisScale::MakeAxisLabel(0, engine.timeStart, engine.timeStop, title, divisor);
    const std::vector<CWImageAxisLabel> timeLabels = GetTimeLabels();
    if (gridOn) {
        dc->setPen(gridPen);
        for (const CWImageAxisLabel& label : timeLabels)
            dc->drawLine(imageRect.left, label.position, imageRect.right, label.position);
    }
    // An image moved over the colour bar's place leaves the time axis less room than the labels and the
    // title need: a label cut at the drawing's edge reads as another number, so the labels stand only
    // where they fit whole, and the title only where it fits left of them (moved left of its place when
    // long labels need it, but never onto the colour bar); otherwise they give way.
    const int labelsRight = timeAxisRect.right - 3;
    int labelsWidth = 0;
    for (const CWImageAxisLabel& label : timeLabels)
        labelsWidth = std::max(labelsWidth, metrics.horizontalAdvance(label.text));
    const bool labelsFit = labelsRight - labelsWidth >= 0;
    const int gap = std::max(2, metrics.horizontalAdvance(QLatin1Char(' ')));
    const int titleRight = labelsFit ? labelsRight - labelsWidth - gap : labelsRight;
    const int titleX = std::min(std::max(static_cast<int>(timeAxisRect.left), 0),
                                titleRight - QFontMetrics(verticalFont, dc->device()).height());
    dc->setPen(text);
    // Turned, the title is centred on the part of the image's side that the drawing shows.
    const QString timeTitle = QString::fromStdWString(title);
    const int titleLength = QFontMetrics(verticalFont, dc->device()).horizontalAdvance(timeTitle);
    const int shownBottom = std::min<int>(timeAxisRect.bottom, drawingBottom);
    const int titleMiddle = std::max<int>(
        titleLength / 2,
        std::min<int>((timeAxisRect.top + shownBottom) / 2, drawingBottom - (titleLength + 1) / 2));
    if (titleX >= (ImageInPlace() ? colorBarRect.right + 2 : 0) && titleLength <= drawingBottom)
        DrawTurnedText(dc, verticalFont, titleX, titleMiddle, timeTitle);
    if (!labelsFit)
        return;
    const int half = metrics.ascent() / 2;
    for (const CWImageAxisLabel& label : timeLabels) {
        const int baseline = label.position + half;
        if (baseline - metrics.ascent() >= 0 && baseline + metrics.descent() <= drawingBottom)
            DrawText(dc, labelsRight, baseline, label.text, 1, false);
    }
}

bool CWPlotSpgmWndw::InImage(int x, int y) const {
    return x >= imageRect.left && x < imageRect.right && y >= imageRect.top && y < imageRect.bottom;
}

bool CWPlotSpgmWndw::PixelToCell(int x, int y, double* time, double* freq) const {
    if (!engine.computed || !InImage(x, y))
        return false;
    const int rows = engine.spectrogram.GetNumRows(), columns = engine.spectrogram.GetNumColumns();
    const int r = imageRect.bottom - y - 1, c = x - imageRect.left;
    const double t1 = engine.timeStart, t2 = engine.timeStop;
    const double f1 = engine.spectrogram.GetStartFreq(), f2 = engine.spectrogram.GetStopFreq();
    const double t = rows > 1 ? t1 + (t2 - t1) * r / (rows - 1) : t1;
    const double f = columns > 1 ? f1 + (f2 - f1) * c / (columns - 1) : f1;
    engine.spectrogram.GetValue(t, f, time, freq, true);
    return true;
}

void CWPlotSpgmWndw::OnLButtonDown(int x, int y) {
    x -= toolbarWidth;
    lastMousePoint = {x, y};
    if (!InImage(x, y) || !engine.computed)
        return;
    if (tool == kSpgmToolValue) {
        double t = 0, f = 0;
        if (!PixelToCell(x, y, &t, &f))
            return;
        valueWindow.xAxisType = 2;
        valueWindow.yAxisType = 0;
        valueWindow.xValue = engine.centerFreq + f;
        valueWindow.yValue = t;
        valueWindow.MoveNear(x + toolbarWidth, y, RECT{toolbarWidth, 0, clientWidth, clientHeight});
        return;
    }
    zoomAnchor = {x, y};
    timeZoomActive = tool == kSpgmToolTimeZoom;
    freqZoomActive = tool == kSpgmToolFreqZoom;
    boxZoomActive = tool == kSpgmToolBoxZoom;
    rubberBandRect = {x, y, x, y};
    plat::DragFeedback feedback;
    feedback.kind = boxZoomActive ? plat::DragKind::Rectangle
                                  : (timeZoomActive ? plat::DragKind::VertBand : plat::DragKind::HorzBand);
    feedback.anchor = {x + toolbarWidth, y};
    feedback.area = {imageRect.left + toolbarWidth, imageRect.top, imageRect.right + toolbarWidth,
                     imageRect.bottom};
    feedback.thickness = 1;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->BeginDragFeedback(GetHwnd(), feedback);
}

void CWPlotSpgmWndw::OnMouseMove(int x, int y) {
    x -= toolbarWidth;
    lastMousePoint = {x, y};
    // Outside the image the arrow shows, and a read-out left from a drag goes.
    if (!InImage(x, y) && valueWindow.shown && !(timeZoomActive || freqZoomActive || boxZoomActive))
        valueWindow.Hide();
}

void CWPlotSpgmWndw::OnLButtonUp(int x, int y) {
    x -= toolbarWidth;
    if (tool == kSpgmToolValue) {
        valueWindow.Hide();
        return;
    }
    if (!(timeZoomActive || freqZoomActive || boxZoomActive))
        return;
    const bool zoomTime = timeZoomActive || boxZoomActive, zoomFreq = freqZoomActive || boxZoomActive;
    timeZoomActive = freqZoomActive = boxZoomActive = false;
    if (plat::Display* display = plat::Display::Get(); display && GetHwnd())
        display->EndDragFeedback(GetHwnd());
    // A release outside the image zooms to its edge.
    auto clampX = [this](int v) {
        return std::clamp(v, static_cast<int>(imageRect.left), static_cast<int>(imageRect.right) - 1);
    };
    auto clampY = [this](int v) {
        return std::clamp(v, static_cast<int>(imageRect.top), static_cast<int>(imageRect.bottom) - 1);
    };
    double ta = 0, fa = 0, tb = 0, fb = 0;
    if (!PixelToCell(clampX(zoomAnchor.x), clampY(zoomAnchor.y), &ta, &fa) ||
        !PixelToCell(clampX(x), clampY(y), &tb, &fb))
        return;
    try {
        if (zoomTime && ta != tb) {
            autoTimeRange = false;
            timeStart = std::max(std::min(ta, tb), engine.spectrogram.GetStartTime());
            timeRange = std::min(std::max(ta, tb), engine.spectrogram.GetStopTime()) - timeStart;
        }
        if (zoomFreq && fa != fb) {
            autoFreq = false;
            startFreq = std::max(std::min(fa, fb), engine.spectrogram.GetStartFreq());
            stopFreq = std::min(std::max(fa, fb), engine.spectrogram.GetStopFreq());
        }
        Compute();
        engine.DrawSpgm();
    } catch (CKError* e) {
        Redraw();
        e->AddToCallStack("CWPlotSpgmWndw::OnLButtonUp");
        throw;
    }
    Redraw();
}

void CWPlotSpgmWndw::UpdateToolbarChecks() {
    plat::Display* display = plat::Display::Get();
    if (!display || !GetHwnd())
        return;
    display->CheckToolbarButton(GetHwnd(), res::kCmdValueTool, tool == kSpgmToolValue);
    display->CheckToolbarButton(GetHwnd(), res::kCmdTimeZoomTool, tool == kSpgmToolTimeZoom);
    display->CheckToolbarButton(GetHwnd(), res::kCmdFreqZoomTool, tool == kSpgmToolFreqZoom);
    display->CheckToolbarButton(GetHwnd(), res::kCmdSpgmBoxZoomTool, tool == kSpgmToolBoxZoom);
}

void CWPlotSpgmWndw::UpdateCursorAreas() {
    plat::Display* display = plat::Display::Get();
    if (!display || !GetHwnd())
        return;
    if (cursorsPushed && pushedTool == tool && pushedToolbarWidth == toolbarWidth &&
        pushedImageRect == imageRect)
        return;
    static const int kCursors[] = {plat::kCursorValue, plat::kCursorValue, plat::kCursorTimeZoom,
                                   plat::kCursorFreqZoom, plat::kCursorZoom};
    const int cursor = kCursors[std::clamp(static_cast<int>(tool), 1, 4)];
    RECT area{imageRect.left + toolbarWidth, imageRect.top, imageRect.right + toolbarWidth, imageRect.bottom};
    display->SetCursorAreas(GetHwnd(), {plat::CursorArea{area, cursor}}, plat::kCursorArrow);
    cursorsPushed = true;
    pushedTool = tool;
    pushedToolbarWidth = toolbarWidth;
    pushedImageRect = imageRect;
}
