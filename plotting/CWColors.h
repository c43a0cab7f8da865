// The system's fixed colour table. Every plot colour (traces, memories, grid, labels, notations,
// background, background blocks, marker, colour-scale frames) is stored as an index into it, never as RGB.
#pragma once

#include <QColor>

#include <cstdint>

// A colour as 0x00BBGGRR: red in the low byte, the layout of a Win32 COLORREF.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeColorRef(int red, int green, int blue) {
    return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
           (static_cast<COLORREF>(blue & 0xFF) << 16);
}
constexpr int ColorRefRed(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int ColorRefGreen(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int ColorRefBlue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

enum CWColorIndex {
    kColorBlack = 0,  // screen background
    kColorWhite = 1,  // paper background, screen notations
    kColorGray = 2,   // always the grid
    kColorRed = 3,    // the marker
    kColorGreen = 4,
    kColorBlue = 5,
    kColorNavy = 6,  // default background block
    kColorMediumBlue = 7,
    kColorLightBlue = 8,  // memory 2
    kColorYellow = 9,     // default trace
    kColorLightGray = 10,
    kColorDarkGray = 11,
    kColorOlive = 12,
    kColorCharcoal = 13,
    kColorMediumGreen = 14,
    kColorDarkGreen = 15,
    kColorOrange = 16,  // memory 1
    kColorBrown = 17,
};

constexpr int kNumColors = 18;

class CWColors {
public:
    // The colour of a table index; "Invalid color." for an index outside 0 to 17.
    static COLORREF GetRGBColor(int index);
    // The same colour for QPainter (opaque); same error.
    static QColor GetQColor(int index);
    static bool IsValidIndex(int index) { return index >= 0 && index < kNumColors; }
};
