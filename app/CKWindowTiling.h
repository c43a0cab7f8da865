// The grid of "Arrange Windows": which of the display windows goes where, as a pure function of their
// visibility and the main window's free client area. Every window but "Scrolling Radar Range" fills a
// grid column by column, top to bottom, in the order of its place; "Scrolling Radar Range" takes the last
// two columns but one at full height. Every window is inset by one pixel on each side from its cell.
#pragma once

#include <array>
#include <vector>

#include "platform/Rect.h"

class CKWindowTiling {
public:
    // The windows' places, in the order in which their visibility is asked. A place added anywhere
    // before kWindowCount takes its turn in the grid.
    enum Window {
        kXmtrWaveform = 0,
        kRcvrWaveform,
        kRcvrSpectrum,
        kRcvrSpgm,
        kXmtrCorr,
        kRcvrCorr,
        kRadarRange,
        kResults,
        kScrlRadarRange,
        kWindowCount
    };
    using Visibility = std::array<bool, kWindowCount>;

    struct Placement {
        int window;
        RECT rect;  // in the main window's client coordinates
        bool operator==(const Placement& other) const { return window == other.window && rect == other.rect; }
    };

    // The placements in grid order (columns left to right, rows top to bottom); none when no window but
    // "Scrolling Radar Range" is visible.
    static std::vector<Placement> Tile(const Visibility& visible, const RECT& area);
};
