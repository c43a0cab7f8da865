#include "plotting/CWPlotTextFit.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Where a text of this width centred on x starts, kept from starting left of minX and, where room allows,
// from ending past maxX.
int CentredLeft(int x, int width, int minX, int maxX) {
    return std::max(minX, std::min(x - width / 2, maxX - width));
}

// The texts' columns (texts sharing an x and an alignment), in the order of their x, each as wide as its
// widest text.
struct Column {
    int x;
    CWPlotText::Align align;
    int width;
};

std::vector<Column> Columns(const std::vector<CWPlotText>& texts, const QFontMetrics& metrics) {
    std::vector<Column> columns;
    for (const CWPlotText& t : texts) {
        const int width = metrics.horizontalAdvance(QString::fromStdWString(t.text));
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const Column& c) { return c.x == t.x && c.align == t.align; });
        if (it == columns.end())
            columns.push_back({t.x, t.align, width});
        else
            it->width = std::max(it->width, width);
    }
    std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.x < b.x; });
    return columns;
}

// Where a column starts as DrawTexts draws it: a centred one kept from starting left of clampX or, where
// room allows, from ending past maxX.
int ColumnLeft(const Column& c, int clampX, int maxX) {
    if (c.align == CWPlotText::Left)
        return c.x;
    if (c.align == CWPlotText::Right)
        return c.x - c.width;
    return CentredLeft(c.x, c.width, clampX, maxX);
}

// Whether the columns, drawn with clampX as DrawTexts draws them, lie within [minX, maxX] and keep gap
// pixels apart.
bool ColumnsFit(const std::vector<Column>& columns, int clampX, int minX, int maxX, int gap) {
    int previousRight = minX - gap;
    for (const Column& c : columns) {
        const int left = ColumnLeft(c, clampX, maxX);
        if (left < previousRight + gap || left + c.width > maxX)
            return false;
        previousRight = left + c.width;
    }
    return true;
}

// Spreads the columns evenly over [minX, maxX] in their order; false when they are too wide for it.
bool SpreadColumns(std::vector<CWPlotText>& texts, const std::vector<Column>& columns, int minX, int maxX,
                   int gap) {
    const int n = static_cast<int>(columns.size());
    int total = 0;
    for (const Column& c : columns)
        total += c.width;
    if (n == 0 || total + gap * (n - 1) > maxX - minX)
        return false;
    const int space = std::max(gap, (maxX - minX - total) / (n + 1));
    int left = minX + (maxX - minX - total - space * (n - 1)) / 2;
    struct Move {
        const Column* column;
        int to;  // the column's new x, where its texts are aligned
    };
    std::vector<Move> moves;
    for (const Column& c : columns) {
        const int to = c.align == CWPlotText::Left    ? left
                       : c.align == CWPlotText::Right ? left + c.width
                                                      : left + c.width / 2;
        moves.push_back({&c, to});
        left += c.width + space;
    }
    for (CWPlotText& t : texts)
        for (const Move& m : moves)
            if (t.x == m.column->x && t.align == m.column->align) {
                t.x = m.to;
                break;
            }
    return true;
}

// Whether each text's cell, drawn with clampX as DrawTexts draws it, leaves gap pixels of room sideways to
// every box whose height it shares.
bool ClearOf(const std::vector<CWPlotText>& texts, const QFontMetrics& metrics, int clampX, int maxX, int gap,
             const std::vector<QRect>& boxes) {
    for (const CWPlotText& t : texts) {
        const Column own{t.x, t.align, metrics.horizontalAdvance(QString::fromStdWString(t.text))};
        const QRect cell(ColumnLeft(own, clampX, maxX), t.baseline - metrics.ascent(), own.width,
                         metrics.ascent() + metrics.descent());
        for (const QRect& box : boxes)
            if (cell.intersects(box.adjusted(-gap, 0, gap, 0)))
                return false;
    }
    return true;
}

}  // namespace

// One space reads as one line, two keep each value to its own column.
int CWPlotTextFit::TextGap(const QFont& font, QPaintDevice* device) {
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    return static_cast<int>(std::ceil(std::max(4.0, 2.0 * metrics.horizontalAdvance(QLatin1Char(' ')))));
}

CWPlotTextLayout CWPlotTextFit::FitTexts(const std::function<std::vector<CWPlotText>(int pass)>& texts,
                                         int passes, int left, int minX, int maxX, const QFont& font,
                                         QPaintDevice* device, const std::vector<QRect>& keepClearOf) {
    const int largest = font.pixelSize() > 0 ? font.pixelSize() : 12;
    const int smallest = std::min(largest, kMinPixelSize);
    // The texts written before are in the font's own type, whose gap is the larger.
    const int clearance = TextGap(font, device);
    CWPlotTextLayout layout;
    for (int pass = 0; pass < passes; ++pass) {
        for (int size = largest; size >= smallest; --size) {
            layout.font = font;
            if (size != largest)
                layout.font.setPixelSize(size);
            const QFontMetrics metrics =
                device ? QFontMetrics(layout.font, device) : QFontMetrics(layout.font);
            const int gap = TextGap(layout.font, device);
            layout.texts = texts(pass);
            const std::vector<Column> columns = Columns(layout.texts, metrics);
            layout.spread = false;
            if (ColumnsFit(columns, left, minX, maxX, gap) &&
                ClearOf(layout.texts, metrics, left, maxX, clearance, keepClearOf))
                return layout;
            layout.spread = true;
            if (SpreadColumns(layout.texts, columns, minX, maxX, gap) &&
                ClearOf(layout.texts, metrics, minX, maxX, clearance, keepClearOf))
                return layout;
        }
    }
    layout.font = font;
    layout.texts.clear();
    layout.spread = false;
    return layout;
}

void CWPlotTextFit::DrawTexts(QPainter* dc, const QFont& font, const std::vector<CWPlotText>& texts, int minX,
                              int maxX) {
    dc->save();
    dc->setFont(font);
    dc->setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics = dc->fontMetrics();
    for (const CWPlotText& t : texts) {
        const QString s = QString::fromStdWString(t.text);
        int x = t.x;
        if (t.align == CWPlotText::Center)
            x = CentredLeft(x, metrics.horizontalAdvance(s), minX, maxX);
        else if (t.align == CWPlotText::Right)
            x -= metrics.horizontalAdvance(s);
        dc->setPen(QColor::fromRgb(t.rgb));
        dc->drawText(x, t.baseline, s);
    }
    dc->restore();
}
