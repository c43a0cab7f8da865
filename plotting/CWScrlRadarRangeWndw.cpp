#include "plotting/CWScrlRadarRangeWndw.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CKError.h"
#include "core/CKFArrayLD.h"
#include "platform/Messages.h"
#include "platform/Rect.h"
#include "plotting/CKAxisScale.h"
#include "plotting/CWColors.h"
#include "plotting/CWScrlRadarRangeDlg.h"
#include "resources/SpgmCommands.h"

namespace {

constexpr int kImageLeft = 129;  // powerLabelRect right + 66
constexpr int kImageTop = 10;

int Round(double value) {
    return static_cast<int>(std::lround(value));
}

// The most decimals a range label is given, as on the plots' vertical axes: metres on a kilometre axis.
// Finer digits would only show a calibration's centimetres and crowd the 60 pixels left of the image.
constexpr int kMaxRangeDecimals = 3;

// The decimals for count labels from first to last (in the axis's unit). The ends come from single-precision
// profiles, whose last digits are noise (1500 m over 300 points ends at 1499.99988 m): they are rounded to
// six significant digits first, or the noise would ask for every decimal there is.
int RangeDecimals(double first, double last, int count) {
    const double largest = std::max(std::fabs(first), std::fabs(last));
    if (largest > 0.0 && std::isfinite(largest)) {
        const double quantum = std::pow(10.0, std::floor(std::log10(largest)) - 5.0);
        first = std::round(first / quantum) * quantum;
        last = std::round(last / quantum) * quantum;
    }
    return std::clamp(CKAxisScale::GetNumDecimals(first, last, count), 1, kMaxRangeDecimals);
}

}  // namespace

CWScrlRadarRangeWndw::CWScrlRadarRangeWndw() : CWImageFrameWndw(res::ScrlRangePopupMenu(), {}) {
    CheckPopupItem(res::kCmdSpgmGridOn, gridOn);
    // The window draws its own grid with the axes; the image's would double it.
    plot.gridOn = false;
    colorBarImage = plot.colorMap.MakeColorScale(RectWidth(colorBarRect), RectHeight(colorBarRect));
    imageRect = {kImageLeft, kImageTop, kImageLeft, kImageTop};
}

CWScrlRadarRangeWndw::~CWScrlRadarRangeWndw() = default;

void CWScrlRadarRangeWndw::OnClientSizeChanged() {
    SetImageSize(std::max(100, clientWidth - kImageLeft - 30), std::max(100, clientHeight - kImageTop - 40));
}

void CWScrlRadarRangeWndw::SetImageSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    try {
        imageRect = {kImageLeft, kImageTop, kImageLeft + width, kImageTop + height};
        // The image and its times change together, so a column never shows another column's time.
        if (width != plot.width || height != plot.height || columnTimes.GetNumPoints() != width) {
            plot.SetSize(width, height);
            columnTimes.SetSize(width);
            columnTimes.ZeroFill();
        }
        timeAxisRect = {imageRect.left - 50, imageRect.bottom, imageRect.right + 50, imageRect.bottom + 40};
        rangeAxisRect = {imageRect.left - 61, imageRect.top - 10, imageRect.left - 1, imageRect.bottom + 10};
    } catch (CKError* e) {
        e->AddToCallStack("CWScrlRadarRangeWndw::SetImageSize");
        throw;
    }
}

void CWScrlRadarRangeWndw::SetInputData(const CKFArrayLD* profile) {
    try {
        if (!profile)
            throw new CKError(3);
        // The time joins the list only with its column, so the two scroll together.
        if (plot.AddAColumn(profile))
            columnTimes.AddValueForward(profile->GetTimeValue());
    } catch (CKError* e) {
        e->AddToCallStack("CWScrlRadarRangeWndw::SetInputData");
        throw;
    }
}

void CWScrlRadarRangeWndw::ResetScrolling() {
    plot.Reset();
    if (columnTimes.GetNumPoints() > 0)
        columnTimes.SetWriteIndex(0);
}

void CWScrlRadarRangeWndw::DoSettingsDialog() {
    CWScrlRadarRangeDlg dlg;
    dlg.colorScaleMin = plot.colorScaleMin;
    dlg.colorScaleMax = plot.colorScaleMax;
    if (dlg.DoModal(GetHwnd()) != plat::IDOK)
        return;
    plot.colorScaleMin = dlg.colorScaleMin;
    plot.colorScaleMax = dlg.colorScaleMax;
    Redraw();
}

bool CWScrlRadarRangeWndw::OnCommand(int id) {
    switch (id) {
        case res::kCmdSpgmSaveImage:
            OnSaveImage("CWScrlRadarRangeWndw::OnSaveImage");
            return true;
        case res::kCmdSpgmSettings:
            DoSettingsDialog();
            return true;
        case res::kCmdSpgmGridOn:
            gridOn = !IsPopupItemChecked(id);
            CheckPopupItem(id, gridOn);
            Redraw();
            return true;
        case res::kCmdScrlRangeResetScrolling:
            ResetScrolling();
            Redraw();
            return true;
        default:
            return CWImageFrameWndw::OnCommand(id);
    }
}

QSize CWScrlRadarRangeWndw::ExportSize() const {
    return QSize(timeAxisRect.right, std::max(timeAxisRect.bottom, infoRect.bottom) + 1);
}

std::vector<CWImageAxisLabel> CWScrlRadarRangeWndw::GetColorBarLabels() const {
    return ColorBarLabels(colorBarRect, plot.colorScaleMin, plot.colorScaleMax);
}

std::vector<CWImageAxisLabel> CWScrlRadarRangeWndw::GetTimeLabels() const {
    std::vector<CWImageAxisLabel> labels;
    const int written = std::min(columnTimes.GetWriteIndex(), columnTimes.GetNumPoints());
    if (written <= 0)
        return labels;
    const int w = RectWidth(imageRect);
    const int step = AxisStep(w, 100, 300, 500);
    for (int k = 0; k <= 10; k += step) {
        int column = Round(k * w / 10.0);
        if (column >= w)
            column = w - 1;
        if (column >= written)
            break;
        labels.push_back(
            {Round(imageRect.left + k * w / 10.0), FormatLabel("%.2lf", columnTimes.GetValue(column))});
    }
    return labels;
}

QString CWScrlRadarRangeWndw::GetRangeAxisTitle() const {
    std::wstring title;
    double divisor = 1.0;
    CKAxisScale::MakeAxisLabel(5, plot.rangeStart, plot.rangeEnd, title, divisor);
    return QString::fromStdWString(title);
}

std::vector<CWImageAxisLabel> CWScrlRadarRangeWndw::GetRangeLabels() const {
    std::vector<CWImageAxisLabel> labels;
    std::wstring title;
    double divisor = 1.0;
    CKAxisScale::MakeAxisLabel(5, plot.rangeStart, plot.rangeEnd, title, divisor);
    if (divisor == 0.0)
        divisor = 1.0;
    const int h = RectHeight(imageRect);
    const int step = AxisStep(h, 80, 130, 230);
    const double start = plot.rangeStart, end = plot.rangeEnd;
    std::vector<double> values;
    for (int k = 0; k <= 10; k += step)
        values.push_back((start + k * (end - start) / 10.0) / divisor);
    // A line must read as the range it marks: one decimal would print 0.15 km as "0.1". The labels take
    // the decimals their values need (at least one, at most three), and a range that prints as zero
    // reads without a sign.
    const int decimals = RangeDecimals(values.front(), values.back(), static_cast<int>(values.size()));
    const std::vector<std::wstring> texts = CKAxisScale::MakeTickTexts(values, decimals);
    for (size_t i = 0; i < texts.size(); ++i)
        labels.push_back({imageRect.bottom - Round(static_cast<int>(i) * step * h / 10.0),
                          QString::fromStdWString(texts[i])});
    return labels;
}

void CWScrlRadarRangeWndw::Draw(QPainter* dc, const CWImageColors& drawColors) {
    dc->setFont(labelFont);
    DrawScaleBar(dc, drawColors);
    plot.Paint(dc, imageRect.left, imageRect.top);
    // An axis that fails stays incomplete; the rest of the picture is still drawn.
    try {
        DrawTimeAxis(dc, drawColors);
    } catch (CKError* e) {
        delete e;
    }
    try {
        DrawRangeAxis(dc, drawColors);
    } catch (CKError* e) {
        delete e;
    }
}

void CWScrlRadarRangeWndw::DrawScaleBar(QPainter* dc, const CWImageColors& drawColors) {
    if (colorBarImage.isNull())
        return;
    DrawColorBar(dc, drawColors, colorBarImage, colorBarRect, powerLabelRect, plot.colorScaleMin,
                 plot.colorScaleMax, QStringLiteral("Magnitude (dB)"));
}

void CWScrlRadarRangeWndw::DrawTimeAxis(QPainter* dc, const CWImageColors& drawColors) {
    const QColor text = CWColors::GetQColor(drawColors.text);
    const QPen gridPen(QColor(128, 128, 128), 1);
    const QFontMetrics metrics = dc->fontMetrics();
    // The image is never smaller than 100 x 100 pixels: in a low window the texts under it would be cut at
    // the drawing's edge, and give way instead.
    const int bottom = DrawingBottom();
    const int titleTop = timeAxisRect.bottom - metrics.height() - metrics.descent();
    dc->setPen(text);
    if (titleTop + metrics.height() <= bottom)
        DrawText(dc, (imageRect.left + imageRect.right) / 2, titleTop,
                 QStringLiteral("Measurement Time (sec)"), 0, true);
    // The edges are drawn beside the image, as its right edge is: a line on its first column would hide
    // the first profile of every run, and the only one of a single run.
    dc->setPen(gridPen);
    dc->drawLine(imageRect.left - 1, imageRect.top - 1, imageRect.left - 1, imageRect.bottom);
    dc->drawLine(imageRect.right, imageRect.top - 1, imageRect.right, imageRect.bottom);
    for (const CWImageAxisLabel& label : GetTimeLabels()) {
        // The first label's grid line would lie on the first column, beside the edge drawn already.
        if (gridOn && label.position != imageRect.left) {
            dc->setPen(gridPen);
            dc->drawLine(label.position, imageRect.top, label.position, imageRect.bottom);
        }
        dc->setPen(text);
        if (timeAxisRect.top + 5 + metrics.height() <= bottom)
            DrawText(dc, label.position, timeAxisRect.top + 5, label.text, 0, true);
    }
}

void CWScrlRadarRangeWndw::DrawRangeAxis(QPainter* dc, const CWImageColors& drawColors) {
    const QColor text = CWColors::GetQColor(drawColors.text);
    const QPen gridPen(QColor(128, 128, 128), 1);
    dc->setPen(text);
    const int bottom = DrawingBottom();
    DrawTurnedTextIfWhole(dc, rangeAxisRect.left, (rangeAxisRect.top + rangeAxisRect.bottom) / 2,
                          GetRangeAxisTitle());
    // Beside the image, as the time axis's edges: the top row holds the profiles' farthest point.
    dc->setPen(gridPen);
    dc->drawLine(imageRect.left - 1, imageRect.bottom, imageRect.right, imageRect.bottom);
    dc->drawLine(imageRect.left - 1, imageRect.top - 1, imageRect.right, imageRect.top - 1);
    const QFontMetrics metrics = dc->fontMetrics();
    const int half = metrics.ascent() / 2;
    for (const CWImageAxisLabel& label : GetRangeLabels()) {
        if (gridOn && label.position != imageRect.top) {
            dc->setPen(gridPen);
            dc->drawLine(imageRect.left, label.position, imageRect.right, label.position);
        }
        dc->setPen(text);
        if (label.position + half + metrics.descent() <= bottom)
            DrawText(dc, rangeAxisRect.right - 3, label.position + half, label.text, 1, false);
    }
}
