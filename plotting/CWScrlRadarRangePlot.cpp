/*
 * Keeps the scrolling range image. SetSize sizes the bitmap, and AddAColumn writes each profile
 * into the column at nextColumn; once that reaches width, it scrolls the bitmap left and rewrites
 * the last column. Paint draws the bitmap with an optional grey grid. Reset returns the column
 * position and the range axis to their starting values and clears the bitmap.
 */
#include "plotting/CWScrlRadarRangePlot.h"

#include <QPainter>

#include "core/CKError.h"
#include "core/CKFArrayLD.h"

CWScrlRadarRangePlot::CWScrlRadarRangePlot() {
    colorMap.SetType(kColorMapRainbow);
}

void CWScrlRadarRangePlot::SetSize(int newWidth, int newHeight) {
    if (newWidth <= 0 || newHeight <= 0)
        return;
    try {
        bitmap.SetSize(newWidth, newHeight);
        width = newWidth;
        height = newHeight;
    } catch (CKError* e) {
        e->AddToCallStack("CWScrlRadarRangePlot::SetSize");
        throw;
    }
}

bool CWScrlRadarRangePlot::AddAColumn(const CKFArrayLD* profile) {
    try {
        // Everything is checked before anything changes: a refused or skipped profile must not move the
        // range axis of the columns already shown.
        if (!profile || !profile->GetData())
            throw new CKError("Null pointer to input data.");
        const int n = profile->GetNumPoints();
        if (n <= 0)
            throw new CKError("Invalid number of input points.");
        // Only height points are handed to SetColumn: a 300-point profile fills a 200-row image,
        // while a 150-point one is skipped with nothing changed.
        if (n < height || width <= 0 || height <= 0)
            return false;
        if (nextColumn < 0)
            nextColumn = 0;
        if (nextColumn >= width) {
            scrolling = true;
            if (width > 1)
                bitmap.ScrollLeft();
            nextColumn = width - 1;
        }
        bitmap.SetColumn(nextColumn, profile->GetData(), height, colorScaleMax, colorScaleMin, &colorMap);
        rangeStart = profile->GetStart();
        // The range at the top row: with start 0, delta 5 and height 200, the axis ends at 199 * 5
        // = 995.
        rangeEnd = static_cast<float>(height - 1) * profile->GetDelta() + profile->GetStart();
        ++nextColumn;
        return true;
    } catch (CKError* e) {
        e->AddToCallStack("CWScrlRadarRangePlot::AddAColumn");
        throw;
    }
}

void CWScrlRadarRangePlot::Reset() {
    nextColumn = 0;
    scrolling = false;
    rangeStart = 0.0f;
    rangeEnd = 100.0f;
    bitmap.ResetContent();
}

void CWScrlRadarRangePlot::Paint(QPainter* dc, int x, int y) const {
    if (!dc || width <= 0 || height <= 0)
        return;
    bitmap.Draw(dc, width, height, x, y);
    if (!gridOn)
        return;
    dc->save();
    dc->setPen(QPen(QColor(128, 128, 128), 1));
    for (int k = 0; k < numHorzGridLines && numHorzGridLines > 1; ++k) {
        // Lines are spread from the bottom row up to row 0: with height 101 and 3 lines, they fall
        // at rows 100, 50 and 0 below y.
        int row = y + height - 1 - k * (height - 1) / (numHorzGridLines - 1);
        dc->drawLine(x, row, x + width - 1, row);
    }
    for (int k = 0; k < numVertGridLines && numVertGridLines > 1; ++k) {
        int column = x + k * (width - 1) / (numVertGridLines - 1);
        dc->drawLine(column, y, column, y + height - 1);
    }
    dc->restore();
}
