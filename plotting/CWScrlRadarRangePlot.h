// The image of the scrolling range window: one column per range profile, filled from the left until the
// image is full and then scrolled one column left per profile, so the newest is always at the right edge.
// Power in dB becomes colour between the colour scale limits; point 0 of a profile is the bottom row.
#pragma once

#include <cstdint>

#include "plotting/CWBitmap.h"
#include "plotting/CWColorMap.h"

class CKFArrayLD;
class QPainter;

class CWScrlRadarRangePlot {
public:
    CWScrlRadarRangePlot();

    // Ignored when either side is 0 or less; a new size clears the image. The column position is kept.
    void SetSize(int width, int height);
    // Writes the profile as the newest column: false (nothing changed) for a profile shorter than the
    // image. The range axis follows only a written column. "Null pointer to input data.",
    // "Invalid number of input points." before any change.
    bool AddAColumn(const CKFArrayLD* profile);
    // The image and the range axis start over (0 to 100), all black.
    void Reset();
    // The image 1:1 with its top-left at (x, y), and its own grid when gridOn.
    void Paint(QPainter* dc, int x, int y) const;

    bool scrolling = false;
    bool gridOn = true;
    int32_t width = 0;
    int32_t height = 0;
    int32_t nextColumn = 0;
    int32_t numHorzGridLines = 2;
    int32_t numVertGridLines = 2;
    float colorScaleMin = -50.0f;
    float colorScaleMax = 0.0f;
    float rangeStart = 0.0f;
    float rangeEnd = 100.0f;
    CWBitmap bitmap;
    CWColorMap colorMap;
};
