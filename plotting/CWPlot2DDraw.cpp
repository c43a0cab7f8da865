// The drawing pipeline of CWPlot2D: background, background blocks, grid, tick labels and titles, legend,
// notations, the traces of memories and data sets, the frame, then the marker and overlay hooks.
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "core/CKError.h"
#include "plotting/CKAxisScale.h"
#include "plotting/CWBackgroundBlockList.h"
#include "plotting/CWColors.h"
#include "plotting/CWPlot2D.h"

namespace {

// Every drawing step leaves the painter's pen, brush and modes as it found them, also when it fails.
class PainterScope {
public:
    // Saves the painter state on construction and restores it in the destructor. Copying is
    // deleted so each save is paired with exactly one restore, including when a CKError pointer is
    // thrown through the scope.
    explicit PainterScope(QPainter* dc) : m_dc(dc) { m_dc->save(); }
    ~PainterScope() { m_dc->restore(); }
    PainterScope(const PainterScope&) = delete;
    PainterScope& operator=(const PainterScope&) = delete;

private:
    // The painter is not owned here. It must outlive the scope.
    QPainter* m_dc;
};

// Where the x reference point sits on the text's advance width: at its left end, at its middle, or
// at its right end.
enum HAlign { kLeft, kCenter, kRight };
// Where the y reference point sits: at the top of the text cell (ascent above the baseline), on
// the baseline, or at the bottom of the cell (descent below it).
enum VAlign { kTop, kBaseline, kBottom };

// Text placed by a reference point, as the classic text-alignment modes do.
void DrawAligned(QPainter* dc, int x, int y, const QString& text, HAlign h, VAlign v) {
    // Example: text 40 px wide at x = 100 with kCenter gives x0 = 80. With kTop, y = 50 and ascent
    // 12, the baseline lands at 62.
    const QFontMetrics fm = dc->fontMetrics();
    const int width = fm.horizontalAdvance(text);
    const int x0 = h == kLeft ? x : (h == kCenter ? x - width / 2 : x - width);
    const int baseline = v == kTop ? y + fm.ascent() : (v == kBaseline ? y : y - fm.descent());
    dc->drawText(QPoint(x0, baseline), text);
}

// The text cell of a text placed as DrawAligned places it.
QRect AlignedBox(const QFontMetrics& fm, int x, int y, const QString& text, HAlign h, VAlign v) {
    const int width = fm.horizontalAdvance(text);
    const int x0 = h == kLeft ? x : (h == kCenter ? x - width / 2 : x - width);
    const int baseline = v == kTop ? y + fm.ascent() : (v == kBaseline ? y : y - fm.descent());
    // Uses the same x0 and baseline arithmetic as DrawAligned, so a box tested here is exactly the
    // cell that DrawAligned would paint. The cell runs from ascent above the baseline to descent
    // below it.
    return QRect(x0, baseline - fm.ascent(), width, fm.ascent() + fm.descent());
}

// Whether a box lies whole within a drawing rectangle (right and bottom exclusive).
bool Inside(const QRect& box, const RECT& r) {
    // left + width is one past the box's last column, so it may equal r.right. Example: a box at
    // left 90, width 10 fits when r.right is 100.
    return box.left() >= r.left && box.left() + box.width() <= r.right && box.top() >= r.top &&
           box.top() + box.height() <= r.bottom;
}

// Whether a box keeps at least gap pixels sideways from every box written.
bool Clear(const QRect& box, const std::vector<QRect>& written, int gap) {
    // Each written box is widened by gap on its left and right only. Boxes stacked directly above
    // one another still count as clear, while side-by-side boxes need gap pixels between them.
    for (const QRect& w : written)
        if (box.intersects(w.adjusted(-gap, 0, gap, 0)))
            return false;
    return true;
}

// Converts the wide std::wstring texts the plot keeps into the QString the painter takes.
QString Wide(const std::wstring& text) {
    return QString::fromStdWString(text);
}

// A line that leaves out its end pixel, the convention the plot's pixel arithmetic was made for.
void LineExcludingEnd(QPainter* dc, int x1, int y1, int x2, int y2) {
    // A zero-length line draws nothing at all.
    if (x1 == x2 && y1 == y2)
        return;
    // Only horizontal and vertical lines are shortened: the end moves one pixel back toward the
    // start. Example: (5,10)-(5,20) covers y 10 through 19. Diagonal lines are drawn to both ends.
    if (x1 == x2)
        y2 += y2 > y1 ? -1 : 1;
    else if (y1 == y2)
        x2 += x2 > x1 ? -1 : 1;
    dc->drawLine(x1, y1, x2, y2);
}

int RoundHalfAway(double v) {
    // Clamps to ±1e9 so the cast to int cannot overflow. std::fmin returns its non-NaN operand, so
    // a NaN comes out as 1e9. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::round(std::fmax(-1e9, std::fmin(1e9, v))));
}

// The decades of a log axis from lo to hi: the first at or just above lo, then while c / hi < 1.1. The
// count is bounded so that odd limits cannot keep the loop going.
std::vector<double> Decades(double lo, double hi) {
    std::vector<double> out;
    // The negated comparisons also reject NaN limits. Non-positive or NaN limits yield no decades,
    // so no log grid lines or ticks appear.
    if (!(lo > 0.0) || !(hi > 0.0))
        return out;
    const double l = std::log10(lo);
    // The ±0.001 nudge keeps a log10 that falls a hair under an exact power from truncating one
    // decade low. Example: lo = 0.05 gives l ≈ -1.301, which truncates to -1, so c = 0.1. lo =
    // 1000 gives 3.001, which truncates to 3, so c = 1000.
    double c = std::pow(10.0, std::trunc(l < 0.0 ? l - 0.001 : l + 0.001));
    // Raises a start that fell below lo. Example: lo = 200 starts at c = 100, and since 100/200 =
    // 0.5 < 0.9, c becomes 1000.
    for (int i = 0; i < 700 && c / lo < 0.9; ++i)
        c *= 10.0;
    // The last decade may exceed hi by up to 10%. Example: hi = 9500 still takes 10000, because
    // 10000/9500 ≈ 1.05.
    for (int i = 0; i < 700 && c / hi < 1.1; ++i) {
        out.push_back(c);
        c *= 10.0;
    }
    return out;
}

// The ticks with the texts of their values; the decimals are raised where the axis's own would print two
// neighbours alike (limits closer than the decimals can show).
std::vector<CWPlot2DTickLabel> WithTexts(std::vector<CWPlot2DTickLabel> ticks,
                                         const std::vector<double>& values, int decimals) {
    // Texts are paired with ticks by index up to the shorter list. A tick without a matching text
    // keeps its empty text.
    const std::vector<std::wstring> texts = CKAxisScale::MakeTickTexts(values, decimals);
    for (size_t i = 0; i < ticks.size() && i < texts.size(); ++i)
        ticks[i].text = texts[i];
    return ticks;
}

// Throws a heap-allocated CKError pointer. Every caller here catches CKError*, appends its own
// name to the call stack and rethrows the same pointer.
void CheckColor(int index) {
    if (!CWColors::IsValidIndex(index))
        throw new CKError("Invalid color for plotting data.");
}

}  // namespace

// Later steps paint over earlier ones: background, then blocks, grid, texts and traces, with the
// frame over the traces and the marker and overlay last. Without data only the background is
// filled, and the layout is not recomputed.
void CWPlot2D::DrawAll(QPainter* dc, bool printing) {
    try {
        if (!dc)
            throw new CKError("Null pointer to device context.");
        if (!hasData) {
            PaintBackground(dc);
            return;
        }
        // Computes the plot rectangle and drawRect, which every following step reads. It must run
        // before any of them.
        CalcPlotLayout();
        PaintBackground(dc);
        PaintBackgroundBlocks(dc);
        if (gridOn)
            PaintGrid(dc);
        PaintAxes(dc);
        PaintLegend(dc);
        PaintNotations(dc);
        PlotData(dc, printing);
        // The frame is tied to gridOn, like the grid, and is drawn after the traces so it lies
        // over their edges.
        if (gridOn)
            PaintFrame(dc);
        PaintMarker(dc);
        PaintOverlay(dc);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::DrawAll");
        throw;
    }
}

// Bars come first so that lines and then symbols are drawn on top of them.
void CWPlot2D::PlotData(QPainter* dc, bool printing) {
    try {
        PlotDataWithBars(dc);
        PlotDataWithLines(dc, printing);
        PlotDataWithSymbols(dc);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PlotData");
        throw;
    }
}

void CWPlot2D::PaintBackground(QPainter* dc) {
    try {
        const QColor color = CWColors::GetQColor(backgroundColor);
        // A drawRect with no positive width or height fills nothing.
        if (RectWidth(drawRect) > 0 && RectHeight(drawRect) > 0)
            dc->fillRect(QRect(drawRect.left, drawRect.top, RectWidth(drawRect), RectHeight(drawRect)),
                         color);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PaintBackground");
        throw;
    }
}

void CWPlot2D::PaintBackgroundBlocks(QPainter* dc) {
    try {
        if (!backgroundBlocks)
            return;
        // Blocks whose on flag is false are skipped. Each remaining block covers the full y range
        // between the xStart and xEnd columns.
        for (int i = 0; i < backgroundBlocks->count; ++i) {
            const CWBackgroundBlock* block = backgroundBlocks->GetItem(i);
            if (!block->on)
                continue;
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // xStart is projected at yMin and xEnd at yMax, giving two opposite corners. The pixel
            // coordinates are passed to PaintBlock with the yMax point's y second and the yMin
            // point's y fourth.
            ProjectValue(block->xStart, yMin, &x1, &y1);
            ProjectValue(block->xEnd, yMax, &x2, &y2);
            CWBackgroundBlockList::PaintBlock(dc, *block, x1, y2, x2, y1);
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PaintBackgroundBlocks");
        throw;
    }
}

void CWPlot2D::PaintGrid(QPainter* dc) {
    try {
        PainterScope scope(dc);
        // A pen width of 0 is Qt's cosmetic one-pixel pen, whatever the painter's scale.
        dc->setPen(QPen(CWColors::GetQColor(gridColor), 0));
        if (xLog) {
            const double span = std::log10(xMax) - std::log10(xMin);
            for (const double c : Decades(xMin, xMax)) {
                // Uses the same formula as GetXTickLabels, across plotRight - plotLeft - 1 pixels,
                // so the grid lines meet the tick labels. Example: x from 10 to 1000 with plotLeft
                // 100 and plotRight 301 puts the decades 10, 100 and 1000 at x 100, 200 and 300.
                const int x = plotLeft + RoundHalfAway((std::log10(c) - std::log10(xMin)) / span *
                                                       (plotRight - plotLeft - 1));
                LineExcludingEnd(dc, x, plotBottom, x, plotTop);
            }
        } else {
            const int n = numVertGridLines;
            for (int i = 1; i <= n; ++i) {
                // Places n lines at i/(n+1) of the width; adding 0.5 before truncation rounds
                // positive values. Example: n = 4 with plotLeft 100 and plotRight 300 gives x 140,
                // 180, 220 and 260.
                const int x = static_cast<int>(static_cast<double>(i) * (plotRight - plotLeft) / (n + 1) +
                                               plotLeft + 0.5);
                LineExcludingEnd(dc, x, plotBottom, x, plotTop);
            }
        }
        if (yLog) {
            const double span = std::log10(yMax) - std::log10(yMin);
            for (const double c : Decades(yMin, yMax)) {
                // Screen y grows downward, so yMin maps to plotBottom - 1. Example: y from 1 to
                // 100 with plotTop 0 and plotBottom 101 puts the decade 10 at y = 100 - 50 = 50.
                const int y = (plotBottom - 1) - RoundHalfAway((std::log10(c) - std::log10(yMin)) / span *
                                                               (plotBottom - plotTop - 1));
                LineExcludingEnd(dc, plotLeft, y, plotRight, y);
            }
        } else {
            const int n = numHorzGridLines;
            for (int i = 1; i <= n; ++i) {
                // Counts up from plotBottom, so the i-th line lies i/(n+1) of the height above the
                // bottom.
                const int y = static_cast<int>(
                    plotBottom - static_cast<double>(i) * (plotBottom - plotTop) / (n + 1) + 0.5);
                LineExcludingEnd(dc, plotLeft, y, plotRight, y);
            }
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PaintGrid");
        throw;
    }
}

void CWPlot2D::PaintFrame(QPainter* dc) {
    try {
        PainterScope scope(dc);
        dc->setPen(QPen(CWColors::GetQColor(gridColor), 0));
        // Five points close the rectangle by returning to its first corner. Unlike
        // LineExcludingEnd, the polyline includes the plotRight column and the plotBottom row.
        const QPoint corners[] = {QPoint(plotLeft, plotBottom), QPoint(plotRight, plotBottom),
                                  QPoint(plotRight, plotTop), QPoint(plotLeft, plotTop),
                                  QPoint(plotLeft, plotBottom)};
        dc->drawPolyline(corners, 5);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PaintFrame");
        throw;
    }
}

void CWPlot2D::PaintAxes(QPainter* dc) {
    try {
        // The font is set before the scope opens, so labelFont stays set on the painter after this
        // returns.
        dc->setFont(labelFont);
        PainterScope scope(dc);
        // Transparent mode draws the text without filling the area behind it.
        dc->setBackgroundMode(Qt::TransparentMode);
        dc->setPen(QPen(CWColors::GetQColor(axesLabelColor), 0));

        // A text that does not fit whole in the drawing, or would lie over the plot area, the notations or
        // a text already written (with a space between), gives way.
        const QFontMetrics fm = dc->fontMetrics();
        // The gap is at least 2 pixels even when a space in this font is narrower.
        const int gap = std::max(2, fm.horizontalAdvance(QLatin1Char(' ')));
        const QRect plotArea = PlotAreaBox();
        std::vector<QRect> written;
        // Notation lines are entered first, so axis texts give way to them. PaintNotations later
        // draws those lines at these same boxes.
        for (const CWPlot2DTextBox& line : GetNotationLines(fm))
            written.push_back(line.box);
        // A box fits only when it lies whole inside drawRect, does not touch the plot area, and
        // keeps the gap from every written box.
        auto fits = [&](const QRect& box) {
            return Inside(box, drawRect) && !box.intersects(plotArea) && Clear(box, written, gap);
        };
        // Writes a text where it fits, and gives its box; an empty box where it gave way.
        auto place = [&](int x, int y, const QString& text, HAlign h, VAlign v) {
            const QRect box = AlignedBox(fm, x, y, text, h, v);
            if (!fits(box))
                return QRect();
            DrawAligned(dc, x, y, text, h, v);
            written.push_back(box);
            return box;
        };

        // Labels are placed in order and the first to take a spot wins. A neighbour that would
        // come closer than the gap is skipped rather than overlap.
        for (const CWPlot2DTickLabel& tick : GetXTickLabels()) {
            // Only a log axis marks its decades with ticks.
            if (xLog)
                dc->drawLine(tick.position, plotBottom, tick.position, plotBottom + 2);
            // The tick label's top sits 6 pixels below plotBottom, centred on the tick.
            place(tick.position, plotBottom + 6, Wide(tick.text), kCenter, kTop);
        }
        if (!xAxisLabel.empty()) {
            // Centred under the plot; a title wider than that room moves sideways to stay whole.
            const QString text = Wide(xAxisLabel);
            QRect box = AlignedBox(fm, (plotRight + plotLeft) / 2, plotBottom + 20, text, kCenter, kTop);
            // Clamps the box's left edge between drawRect.left and drawRect.right - width.
            // Example: drawRect 0..400, a text 120 wide centred at 370 starts at 310 and moves to
            // 280. A title wider than drawRect starts at drawRect.left, fails the Inside test and
            // is not drawn.
            box.moveLeft(
                std::max<int>(drawRect.left, std::min<int>(box.left(), drawRect.right - box.width())));
            // The title is drawn left-aligned at the shifted edge, so it lands exactly on the
            // clamped box.
            place(box.left(), plotBottom + 20, text, kLeft, kTop);
        }

        // y tick labels, centred on their values
        const int half = fm.ascent() / 2;
        // Tracks the leftmost edge reached by a drawn y label. Labels that gave way return a null
        // box and are not counted.
        int labelsLeft = plotLeft - 3;
        for (const CWPlot2DTickLabel& tick : GetYTickLabels()) {
            const QRect box = place(plotLeft - 3, tick.position + half, Wide(tick.text), kRight, kBaseline);
            if (!box.isNull())
                labelsLeft = std::min(labelsLeft, box.left());
        }
        if (!yAxisLabel.empty()) {
            // Turned, its foot at plotLeft - 44, or further left of labels that reach there.
            const QString text = Wide(yAxisLabel);
            // Metrics of verticalFont for the painter's device, so the measured length matches
            // what is drawn.
            const QFontMetrics vfm(verticalFont, dc->device());
            // Example: plotLeft 60 puts the foot at 16. If labels reach left to 10 and the gap is
            // 4, the foot moves to 5.
            const int foot = std::min(plotLeft - 44, labelsLeft - gap - 1);
            const int middle = (plotBottom + plotTop) / 2;
            const int length = vfm.horizontalAdvance(text);
            // The box in unrotated coordinates lies just left of the foot, one line height wide.
            // It spans the text's length, centred on the middle of the plot height.
            const QRect box(foot - vfm.ascent() - vfm.descent(), middle - length / 2,
                            vfm.ascent() + vfm.descent(), length);
            if (fits(box)) {
                // The inner scope undoes the font, translation and rotation before the next step.
                PainterScope turned(dc);
                dc->setFont(verticalFont);
                dc->translate(foot, middle);
                dc->rotate(-90.0);
                // After the -90° turn the text reads bottom to top. kBottom puts the cell's bottom
                // edge on the foot line, matching the box that was tested.
                DrawAligned(dc, 0, 0, text, kCenter, kBottom);
                written.push_back(box);
            }
        }
        // The saved boxes include the notation lines as well as every axis text drawn.
        axisTextBoxes = std::move(written);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PaintAxes");
        throw;
    }
}

QRect CWPlot2D::PlotAreaBox() const {
    // A QRect built from two points includes both corners, so its width is plotRight - plotLeft +
    // 1. A text touching the plotRight column therefore counts as overlapping.
    return QRect(QPoint(plotLeft, plotTop), QPoint(plotRight, plotBottom));
}

std::vector<CWPlot2DTextBox> CWPlot2D::GetNotationLines(const QFontMetrics& metrics) const {
    std::vector<CWPlot2DTextBox> lines;
    const QRect plotArea = PlotAreaBox();
    // A notation reads as a whole (a value without its name or unit says something else): when one of its
    // lines would lie over the plot area, all of them give way.
    auto add = [&](const std::wstring& notation, int firstTop) {
        // Lines are split on '|'. An empty piece is skipped but still takes its row, so the rows
        // stay 12 px apart.
        const QStringList texts = Wide(notation).split(QLatin1Char('|'));
        std::vector<CWPlot2DTextBox> own;
        for (int i = 0; i < texts.size(); ++i) {
            if (texts[i].isEmpty())
                continue;
            const QRect box = AlignedBox(metrics, 2, firstTop + 12 * i, texts[i], kLeft, kTop);
            // Returning early drops only this notation's lines. Lines already added by an earlier
            // notation stay.
            if (box.intersects(plotArea))
                return;
            own.push_back({texts[i].toStdWString(), box});
        }
        lines.insert(lines.end(), own.begin(), own.end());
    };
    if (topLeftNotationOn && !topLeftNotation.empty())
        add(topLeftNotation, 2);
    if (bottomLeftNotationOn && !bottomLeftNotation.empty()) {
        // n is the number of pieces: one more than the count of '|'. Example: "a|b" with
        // drawRect.bottom 300 starts at 274, giving rows at 274 and 286.
        const int n =
            static_cast<int>(std::count(bottomLeftNotation.begin(), bottomLeftNotation.end(), L'|')) + 1;
        add(bottomLeftNotation, drawRect.bottom - 12 * n - 2);
    }
    return lines;
}

std::vector<CWPlot2DTickLabel> CWPlot2D::GetXTickLabels() const {
    std::vector<CWPlot2DTickLabel> ticks;
    const int w = plotRight - plotLeft;
    if (xLog) {
        const double span = std::log10(xMax) - std::log10(xMin);
        for (const double c : Decades(xMin, xMax)) {
            // Uses the same formula as PaintGrid's log branch, so each label sits under its grid
            // line. The text is the decade's exponent, as in 1e2.
            const int x = plotLeft + RoundHalfAway((std::log10(c) - std::log10(xMin)) / span * (w - 1));
            ticks.push_back({x, QStringLiteral("1e%1").arg(RoundHalfAway(std::log10(c))).toStdWString()});
        }
        return ticks;
    }
    // The tick step is in tenths of the range and narrows as the plot widens. Example: a width of
    // 250 gives k = 5, so 3 ticks; a width of 600 gives k = 1, so 11 ticks. 10 / k + 1 is that
    // tick count.
    const int k = w <= 100 ? 10 : (w <= 300 ? 5 : (w <= 500 ? 2 : 1));
    int decimals = 2;
    // A kAxisPowerAboveAvgdB axis keeps 2 decimals. Other axis types take the CKAxisScale count,
    // capped at kMaxXTickDecimals.
    if (xAxisType != kAxisPowerAboveAvgdB)
        decimals = std::min(kMaxXTickDecimals,
                            CKAxisScale::GetNumDecimals(xMin / xDivisor, xMax / xDivisor, 10 / k + 1));
    std::vector<double> values;
    for (int f = 0; f <= 10; f += k) {
        // Example: x from 0 to 1000 with xDivisor 1000 gives the value 0.5 at f = 5.
        values.push_back(((xMax - xMin) * f / 10.0 + xMin) / xDivisor);
        // Example: plotLeft 100 and w = 201 put f = 5 at 100 + 5 * 200 / 10 = 200.
        const float x =
            static_cast<float>(plotLeft) + static_cast<float>(f) * static_cast<float>(w - 1) / 10.0f;
        ticks.push_back({RoundHalfAway(x), {}});
    }
    return WithTexts(ticks, values, decimals);
}

std::vector<CWPlot2DTickLabel> CWPlot2D::GetYTickLabels() const {
    std::vector<CWPlot2DTickLabel> ticks;
    const int h = plotBottom - plotTop;
    if (yLog) {
        const double span = std::log10(yMax) - std::log10(yMin);
        for (const double c : Decades(yMin, yMax)) {
            const int y =
                (plotBottom - 1) - RoundHalfAway((std::log10(c) - std::log10(yMin)) / span * (h - 1));
            const int exponent = RoundHalfAway(std::log10(c));
            // Negative exponents print as 1e-2 and the like. Other decades print as whole numbers,
            // such as 100.
            const QString text =
                exponent < 0 ? QStringLiteral("1e%1").arg(exponent) : QString::number(RoundHalfAway(c));
            ticks.push_back({y, text.toStdWString()});
        }
        return ticks;
    }
    // The same tenths stepping as the x axis, with thresholds for height. Example: h = 120 gives k
    // = 5, so 3 ticks.
    const int k = h <= 80 ? 10 : (h <= 130 ? 5 : (h <= 230 ? 2 : 1));
    const int decimals = std::min(kMaxYTickDecimals,
                                  CKAxisScale::GetNumDecimals(yMin / yDivisor, yMax / yDivisor, 10 / k + 1));
    std::vector<double> values;
    for (int f = 0; f <= 10; f += k) {
        values.push_back(((yMax - yMin) * f / 10.0 + yMin) / yDivisor);
        // f = 0 sits at plotBottom and f = 10 at plotBottom - (h - 1), one pixel below plotTop.
        const float y =
            static_cast<float>(plotBottom) - static_cast<float>(f) * static_cast<float>(h - 1) / 10.0f;
        ticks.push_back({RoundHalfAway(y), {}});
    }
    return WithTexts(ticks, values, decimals);
}

void CWPlot2D::PaintLegend(QPainter* dc) {
    try {
        if (!legendOn)
            return;
        // Throws only when the legend is on; an out-of-range count is caught here before any set
        // is indexed.
        if (numDatasets < 1 || numDatasets > maxDatasets)
            throw new CKError("Invalid number of data sets.");
        dc->setFont(labelFont);
        PainterScope scope(dc);
        dc->setBackgroundMode(Qt::TransparentMode);
        const QFontMetrics fm = dc->fontMetrics();
        int right = plotRight - 1;
        // Goes from the last set to the first, each label right-aligned 5 px left of the previous
        // one. The labels therefore read left to right in set order. Empty labels leave no space.
        for (int s = numDatasets - 1; s >= 0; --s) {
            const CWPlot2DDataset& d = dataset[static_cast<size_t>(s)];
            if (d.label.empty())
                continue;
            const QString text = Wide(d.label);
            dc->setPen(QPen(CWColors::GetQColor(d.color), 0));
            DrawAligned(dc, right, plotTop + 10, text, kRight, kBaseline);
            right -= fm.horizontalAdvance(text) + 5;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PaintLegend");
        throw;
    }
}

void CWPlot2D::PaintNotations(QPainter* dc) {
    try {
        bool anyMemory = false;
        for (const CWPlot2DMemory& m : memory)
            anyMemory = anyMemory || m.on;
        if (!topLeftNotationOn && !bottomLeftNotationOn && !anyMemory)
            return;
        dc->setFont(labelFont);
        PainterScope scope(dc);
        dc->setBackgroundMode(Qt::TransparentMode);
        dc->setPen(QPen(CWColors::GetQColor(notationColor), 0));
        // Draws the same lines that PaintAxes reserved, so the axis texts already avoid them.
        for (const CWPlot2DTextBox& line : GetNotationLines(dc->fontMetrics()))
            DrawAligned(dc, line.box.left(), line.box.top(), Wide(line.text), kLeft, kTop);
        const QRect plotArea = PlotAreaBox();
        // Memory tags stack 12 px apart from plotTop, right-aligned 2 px inside drawRect. Memories
        // that are off take no row, and memory index 0 is tagged M1.
        int y = plotTop;
        for (int m = 0; m < numMemories; ++m) {
            if (!memory[static_cast<size_t>(m)].on)
                continue;
            const QString text = QStringLiteral("M%1").arg(m + 1);
            // Beside the plot, never over its trace.
            if (!AlignedBox(dc->fontMetrics(), drawRect.right - 2, y, text, kRight, kTop)
                     .intersects(plotArea)) {
                dc->setPen(QPen(CWColors::GetQColor(memory[static_cast<size_t>(m)].color), 0));
                DrawAligned(dc, drawRect.right - 2, y, text, kRight, kTop);
            }
            // A tag that gave way to the plot area still takes its row.
            y += 12;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PaintNotations");
        throw;
    }
}

// px and py are resized to count and reused across calls. Type 1 means double data; any other type
// value is read as float.
void CWPlot2D::DrawTrace(QPainter* dc, const void* x, int xType, const void* y, int yType, int count,
                         int colorIndex, bool printing, bool symbols, std::vector<int>& px,
                         std::vector<int>& py) {
    try {
        px.resize(static_cast<size_t>(count));
        py.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation);
    }
    if (xType == 1 && yType == 1)
        MapToPoints(static_cast<const double*>(x), static_cast<const double*>(y), px.data(), py.data(),
                    count);
    else if (xType == 1)
        MapToPoints(static_cast<const double*>(x), static_cast<const float*>(y), px.data(), py.data(), count);
    else if (yType == 1)
        MapToPoints(static_cast<const float*>(x), static_cast<const double*>(y), px.data(), py.data(), count);
    else
        MapToPoints(static_cast<const float*>(x), static_cast<const float*>(y), px.data(), py.data(), count);

    PainterScope scope(dc);
    dc->setRenderHint(QPainter::Antialiasing, false);
    // Symbols and screen traces use the cosmetic pen. Printed lines get width 1.
    dc->setPen(QPen(CWColors::GetQColor(colorIndex), symbols || !printing ? 0 : 1));
    if (symbols) {
        // Each point gets a plus sign with arms of length s. The far ends are excluded, so s = 3
        // spans x from cx - 3 to cx + 2. A non-positive size draws no symbols, though the points
        // are still mapped.
        const int s = symbolSize;
        if (s <= 0)
            return;
        for (int i = 0; i < count; ++i) {
            const int cx = px[static_cast<size_t>(i)];
            const int cy = py[static_cast<size_t>(i)];
            LineExcludingEnd(dc, cx - s, cy, cx + s, cy);
            LineExcludingEnd(dc, cx, cy - s, cx, cy + s);
        }
        return;
    }
    // A single point has nothing to join to, so no line is drawn.
    if (count < 2)
        return;
    // One unbroken polyline: every point is joined to the next however long the trace.
    QPolygon points;
    try {
        points.resize(count);
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation);
    }
    for (int i = 0; i < count; ++i)
        points[i] = QPoint(px[static_cast<size_t>(i)], py[static_cast<size_t>(i)]);
    dc->drawPolyline(points);
}

void CWPlot2D::PlotDataWithLines(QPainter* dc, bool printing) {
    try {
        PlotTraces(dc, false, printing);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PlotDataWithLines");
        throw;
    }
}

void CWPlot2D::PlotDataWithSymbols(QPainter* dc) {
    try {
        PlotTraces(dc, true, false);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PlotDataWithSymbols");
        throw;
    }
}

// Lines and symbols walk the memories and data sets alike; only the flag that selects them and the mark
// drawn differ.
void CWPlot2D::PlotTraces(QPainter* dc, bool symbols, bool printing) {
    if (!hasData)
        return;
    if (numDatasets < 1 || numDatasets > maxDatasets)
        throw new CKError("Invalid number of data sets.");
    auto selected = [symbols](const CWPlot2DDataset& d) { return symbols ? d.symbolsOn : d.linesOn; };
    std::vector<int> px;
    std::vector<int> py;
    // Memories are drawn before the data sets so the sets lie over them. A memory with no data is
    // skipped silently, while a data set with missing data throws.
    for (int m = 0; m < numMemories; ++m) {
        const CWPlot2DMemory& mem = memory[static_cast<size_t>(m)];
        // A memory follows the flag of the set with its number, whether or not that set is in use.
        if (!mem.on || m >= maxDatasets || !selected(dataset[static_cast<size_t>(m)]) || !mem.HasX() ||
            !mem.HasY() || mem.numPoints < 1)
            continue;
        CheckColor(mem.color);
        DrawTrace(dc, mem.xType == 1 ? static_cast<const void*>(mem.xDouble.data()) : mem.xFloat.data(),
                  mem.xType,
                  mem.yType == 1 ? static_cast<const void*>(mem.yDouble.data()) : mem.yFloat.data(),
                  mem.yType, mem.numPoints, mem.color, printing, symbols, px, py);
    }
    for (int s = 0; s < numDatasets; ++s) {
        const CWPlot2DDataset& d = dataset[static_cast<size_t>(s)];
        if (!selected(d))
            continue;
        if (!d.HasX())
            throw new CKError("Null pointer to x data.");
        if (!d.HasY())
            throw new CKError("Null pointer to y data.");
        if (d.numPoints < 1)
            throw new CKError("Invalid number of input points.");
        CheckColor(d.color);
        // Data set y values are always float, so yType 0 is passed.
        DrawTrace(dc, d.xType == 1 ? static_cast<const void*>(d.xDouble.data()) : d.xFloat.data(), d.xType,
                  d.yFloat.data(), 0, d.numPoints, d.color, printing, symbols, px, py);
    }
}

void CWPlot2D::PlotDataWithBars(QPainter* dc) {
    try {
        if (!hasData)
            return;
        if (numDatasets < 1 || numDatasets > maxDatasets)
            throw new CKError("Invalid number of data sets.");
        // tiny compares each value with this range. Example: a range of 100 skips a bar of 0.1 but
        // draws one of 0.2. With a zero range the quotient is infinite or NaN, so no value counts
        // as tiny.
        const double range = yMax - yMin;
        for (int s = 0; s < numDatasets; ++s) {
            const CWPlot2DDataset& d = dataset[static_cast<size_t>(s)];
            if (!d.barsOn)
                continue;
            if (!d.HasX())
                throw new CKError("Null pointer to x data.");
            if (!d.HasY())
                throw new CKError("Null pointer to y data.");
            if (d.numPoints < 1)
                throw new CKError("Invalid number of input points.");
            CheckColor(d.color);
            const QColor color = CWColors::GetQColor(d.color);
            const int n = d.numPoints;
            auto xAt = [&](int i) {
                return d.xType == 1 ? d.xDouble[static_cast<size_t>(i)]
                                    : static_cast<double>(d.xFloat[static_cast<size_t>(i)]);
            };
            auto yAt = [&](int i) { return static_cast<double>(d.yFloat[static_cast<size_t>(i)]); };
            // Each bar runs from its value down to yMin. The rectangle leaves out its last column
            // and row, as LineExcludingEnd does. Example: x1 110 and x2 120 fill columns 110
            // through 119.
            auto bar = [&](double left, double right, double top) {
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                ProjectValue(left, top, &x1, &y1);
                ProjectValue(right, yMin, &x2, &y2);
                const QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                      QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
                if (r.width() > 0 && r.height() > 0)
                    dc->fillRect(r, color);
            };
            auto tiny = [&](double v) { return std::fabs(v / range) <= 0.001; };
            if (!xLog) {
                // On a linear axis each bar is centred on its x and is barWidth wide in data
                // units. Example: x = 5 with barWidth 2 spans 4 to 6.
                for (int i = 0; i < n; ++i)
                    if (!tiny(yAt(i)))
                        bar(xAt(i) - barWidth / 2.0, xAt(i) + barWidth / 2.0, yAt(i));
            } else if (n >= 2) {
                // Without neighbours a single point has no bar edges: it shows nothing.
                bar(xAt(0), (xAt(0) + xAt(1)) / 2.0, yAt(0));
                for (int j = 1; j <= n - 2; ++j)
                    if (!tiny(yAt(j)))
                        bar((xAt(j - 1) + xAt(j)) / 2.0, (xAt(j) + xAt(j + 1)) / 2.0, yAt(j));
                bar((xAt(n - 2) + xAt(n - 1)) / 2.0, xAt(n - 1), yAt(n - 1));
            }
        }
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::PlotDataWithBars");
        throw;
    }
}
